// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/SongProbe.h"

#include <string>

namespace mm::mci {

// Opens the file at `path` as an open of `deviceType` ("waveaudio", "mpegvideo", "sequencer", or
// "" for the type its content asks for) would: the same decoder, the same length, the same
// reason when it cannot. MIDI is rendered at `rate`.
SongProbe probeSong(const std::string& path, const std::string& deviceType, int rate = 44100);

} // namespace mm::mci
