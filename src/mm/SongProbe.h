// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace mm {

// What opening a song for playing would meet, found out without playing it.
struct SongProbe {
    bool opened = false;
    std::string device;  // "waveaudio", "mpegvideo" or "sequencer"
    std::string decoder; // the library that decodes it: "libsndfile", "libmpg123", "FluidSynth"
    double seconds = 0;  // how long it plays
    std::string problem; // why it cannot be opened
};

// Probes the file at a path as an open of a device type ("" for the type its content asks for).
using SongProber = std::function<SongProbe(const std::string& path, const std::string& deviceType)>;

} // namespace mm
