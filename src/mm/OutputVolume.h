// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The volume the audio engine applies to the program's own output. The software wave-out volume
// writes it on the UI thread; the engine reads it on its own thread for every block it mixes. It
// stays at full volume while the device volume is a real mixer, so the engine can always apply it.
namespace mm {

// Packed like the wave-out volume: left channel in the low word, right in the high word.
std::uint32_t outputVolume();
void setOutputVolume(std::uint32_t packed);
// Any thread. `changed(context)` is called on the setting thread after each change of the volume,
// until unwatchOutputVolume(context) returns; an output that keeps frames queued ahead with the
// volume applied redoes them then, rather than look at the volume many times a second.
void watchOutputVolume(void (*changed)(void* context), void* context);
void unwatchOutputVolume(void* context);

// Linear amplitude factors, 0.0 (silent) to 1.0 (full): word / 65535.
struct OutputGains {
    float left;
    float right;
};
inline OutputGains outputGains(std::uint32_t packed) {
    return {static_cast<float>(packed & 0xFFFFu) / 65535.0f,
            static_cast<float>(packed >> 16) / 65535.0f};
}
inline OutputGains outputGains() {
    return outputGains(outputVolume());
}

} // namespace mm
