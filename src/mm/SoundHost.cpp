// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/SoundHost.h"

#include "mm/OutputVolume.h"
#include "mm/SoundStatus.h"

namespace mm {

// Builds the table from captureless lambdas, which convert to plain function pointers; the status
// ones copy their C string into a std::string.
const SoundHost& programSoundHost() {
    // Entries match SoundHost's members by position; the last two share a type, so swapping them
    // would still compile.
    static const SoundHost host{
        [] { return outputVolume(); },
        [](void (*changed)(void*), void* context) { watchOutputVolume(changed, context); },
        [](void* context) { unwatchOutputVolume(context); },
        [](const char* status) { setSoundStatus(status); },
        [](const char* status) { setSoundFontStatus(status); },
    };
    return host;
}

} // namespace mm
