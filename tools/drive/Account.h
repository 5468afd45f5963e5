// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace media {
struct PlayerState;
}

namespace drive {

// What the desktop's media controls would show now, as one event line:
// media Playing song 2 "b.mp3" 20 s at 5000000 us, can play pause seek next previous
std::string describeMediaState(const media::PlayerState& state);

} // namespace drive
