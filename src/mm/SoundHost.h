// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What real sound needs from the program around it. The sound library reaches the program only
// through this table, so that the sound module, loaded at run time, needs nothing the program
// would have to export: the program hands the table over when it makes the module's service.
namespace mm {

struct SoundHost {
    // Audio thread, once for every block it mixes; must not block. The software wave-out volume,
    // packed like waveOutGetVolume gives it (full volume while a real mixer holds the volume).
    std::uint32_t (*outputVolume)();
    // Any thread. Calls `changed(context)` after each change of that volume, until
    // unwatchOutputVolume(context) returns.
    void (*watchOutputVolume)(void (*changed)(void* context), void* context);
    void (*unwatchOutputVolume)(void* context);
    // Any thread. Says which output plays the program's sound ("SDL audio: PulseAudio").
    void (*setSoundStatus)(const char* status);
    // Any thread. Says why MIDI songs cannot play (the SoundFont is missing or unreadable, and
    // where it was looked for), for the about box.
    void (*setSoundFontStatus)(const char* status);
};

// The program's own table: the output volume and sound status of this process.
const SoundHost& programSoundHost();

} // namespace mm
