// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the user may need to know about the program's sound, for the about box and anything else
// that shows it: which output plays it ("SDL audio: PulseAudio", "silent: no usable sound device
// ..."), which volume the L and R sliders move, and a SoundFont that MIDI songs cannot have. Each
// part is empty until someone has set it. Any thread.
namespace mm {

// Set by the audio engine when it starts, or by the loader when there is no sound at all.
void setSoundStatus(std::string status);
std::string soundStatus();

// Set when the wave-out volume opens ("volume: ALSA mixer Master").
void setVolumeStatus(std::string status);
std::string volumeStatus();

// Why MIDI songs cannot play (no SoundFont, and where it was looked for); empty when nothing is
// known to be wrong.
void setSoundFontStatus(std::string status);
std::string soundFontStatus();

// The parts that are set, in that order, joined by "; "; empty when none is.
std::string soundReport();

} // namespace mm
