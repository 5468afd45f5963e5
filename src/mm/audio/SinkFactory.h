// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"

#include <memory>

namespace mm::audio {

// Automatic: the sound server where one answers, else the sound card through SDL.
enum class SinkKind { Automatic, Pulse, Sdl, Silent, Fast };

// A sink for a program: every kind runs by itself (the fast one as fast as it can). The automatic
// kind says on the sound log why it took SDL when it did.
std::unique_ptr<AudioSink> createSink(SinkKind kind);
// SORVANTI_AUDIO_SINK: unset for the automatic choice, "pulse", "sdl", "silent" or "fast".
SinkKind sinkKindFromEnvironment();

} // namespace mm::audio
