// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Media for the benchmarks, made once per run in a temporary folder that is removed at exit.
namespace bench {

enum class Media {
    Wave60,      // 60 s, 44.1 kHz stereo 16-bit
    Mp3Cbr60,    // 60 s, 128 kbit/s
    Mp3Vbr60,    // 60 s, VBR
    Midi60,      // 60 s of eighth notes
    Mp3Long,     // 10 minutes, VBR
    WaveIndex60, // 60 s of frames that carry their own index
    WaveShort,   // 0.4 s songs for song changes
    Mp3Short,
    MidiShort,
};

// The file's path, made on first use.
const std::string& mediaPath(Media media);
std::string mediaFolder();

} // namespace bench
