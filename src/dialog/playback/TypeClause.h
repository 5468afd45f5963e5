// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace playback {

// The type clause of the open command for a song name, chosen by the name's last three bytes
// alone (" type waveaudio alias WaveFile" for ...wav in any case); empty when they name no type.
std::string_view typeClause(std::string_view name);

// The device type word of that clause ("waveaudio"), or empty.
std::string_view deviceTypeOf(std::string_view name);

} // namespace playback
