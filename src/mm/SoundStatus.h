#pragma once

#include <string>

// Which output plays the program's sound ("SDL audio: PulseAudio", "silent: no usable sound
// device ..."), for the about box and anything else that shows it to the user. Set by the audio
// engine when it starts; empty before that.
namespace mm {

void setSoundStatus(std::string status);
std::string soundStatus();

} // namespace mm
