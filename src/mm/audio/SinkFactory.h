// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"

#include <memory>

namespace mm::audio {

enum class SinkKind { Sdl, Silent, Fast };

// A sink for a program: every kind runs by itself (the fast one as fast as it can).
std::unique_ptr<AudioSink> createSink(SinkKind kind);
// SORVANTI_AUDIO_SINK: "sdl" (the default), "silent" or "fast".
SinkKind sinkKindFromEnvironment();

} // namespace mm::audio
