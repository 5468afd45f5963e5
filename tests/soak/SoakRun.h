// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "soak/MemoryUse.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace soak {

struct SoakOptions {
    std::uint32_t seed = 1;
    // Plays whole rounds (the list from a reload to its end) until this much sound has been
    // rendered and at least `minRounds` rounds are done.
    double audioHours = 0;
    int minRounds = 2;
    // Memory is first sampled when this many rounds are done, once every cache is warm.
    int warmupRounds = 1;
    // The chance in a hundred that the user does something after each stretch of playback.
    int actionPercent = 8;
};

struct SoakFigures {
    double audioSeconds = 0;
    int rounds = 0;
    std::size_t songsStarted = 0;
    std::size_t completed = 0; // code 1: played to the end
    std::size_t aborted = 0;   // cut short by the user
    std::size_t failedOpens = 0;
    int seeks = 0;
    int pauses = 0;
    int doubleClicks = 0;
    int skips = 0; // PLAY while a song plays
    int reloads = 0;
    MemoryUse afterWarmup;
    MemoryUse atEnd;
    double wallSeconds = 0;
};

// Plays a 49-song list of WAV, MP3 and MIDI (three of them failing) through the real player
// dialog on the headless window system and the real MCI service on a fast sink, round after
// round, with seeks, pauses, double-clicks, PLAY and list reloads chosen by a seeded random
// schedule. Every check is a GoogleTest expectation; the run stops at the first failure.
SoakFigures runSoak(const SoakOptions& options);

std::string describe(const SoakFigures& figures);

} // namespace soak
