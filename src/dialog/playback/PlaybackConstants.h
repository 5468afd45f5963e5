// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Message.h"

namespace playback {

// The timeline's window timer. Each tick counts one second although it fires every 950 ms, so
// the count runs slightly ahead of the sound; every song start sets it back to that song's start.
inline constexpr unsigned kTimelineTimer = 1;
inline constexpr int kTickPeriodMs = 950;

// The player's own MM_MCINOTIFY code: play from the current second of the overall timeline.
inline constexpr ui::WParam kResumeAtElapsed = 12345;

} // namespace playback
