// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/SoundStreamIdentity.h"

#include <string>
#include <string_view>

// What SDL is told before its audio starts, so that the program's stream on a sound server carries
// the names, role and icon of mm/SoundStreamIdentity.h.
namespace mm::audio {

// The role for the stream itself, which SDL sets on it (its own default is "game") over the
// client's: the media.role of the properties the user set, if they name one, else ours.
// `userProperties` is PULSE_PROP as the user set it, or nothing.
std::string streamRole(const char* userProperties);

// Gives SDL the names and role; the icon comes from PULSE_PROP, which the desktop program set
// before its threads started (presentToSoundServer). Called before SDL's audio starts: the sound
// server reads them when SDL connects. The environment is only read here: the sound output may
// start on any thread.
void announceStreamIdentity();

} // namespace mm::audio
