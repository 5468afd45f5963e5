// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/SinkFactory.h"

#include "mm/audio/FastSink.h"
#include "mm/audio/PulseSink.h"
#include "mm/audio/SdlSink.h"
#include "mm/audio/SilentSink.h"
#include "text/Log.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace mm::audio {

// Turns a sink kind, which sinkKindFromEnvironment() can supply, into a sink that has yet to be
// started. Only Automatic tries the sound server here and falls back to SDL; an explicit Pulse is
// returned unconnected, so a missing server shows up at its start().
std::unique_ptr<AudioSink> createSink(SinkKind kind) {
    switch (kind) {
    case SinkKind::Silent:
        return std::make_unique<SilentSink>();
    case SinkKind::Fast: {
        FastSink::Options options;
        options.drive = FastSink::Drive::ByItself;
        return std::make_unique<FastSink>(options);
    }
    case SinkKind::Pulse:
        return std::make_unique<PulseSink>();
    case SinkKind::Automatic: {
        auto pulse = std::make_unique<PulseSink>();
        std::string reason;
        // The sink that passed the test is the one returned, so its connection is kept for
        // start().
        if (pulse->connect(reason))
            return pulse;
        text::soundLog(reason, "; using the sound card through SDL");
        // Leaving the block destroys the unconnected sink before the SDL one is made.
        break;
    }
    case SinkKind::Sdl:
        break;
    }
    return std::make_unique<SdlSink>();
}

SinkKind sinkKindFromEnvironment() {
    const char* value = std::getenv("SORVANTI_AUDIO_SINK");
    // A string_view must not be built from null, so an unset variable is treated like an empty
    // one.
    std::string_view name = value ? value : "";
    if (name.empty())
        return SinkKind::Automatic;
    if (name == "pulse")
        return SinkKind::Pulse;
    if (name == "sdl")
        return SinkKind::Sdl;
    if (name == "silent")
        return SinkKind::Silent;
    if (name == "fast")
        return SinkKind::Fast;
    text::soundLog("SORVANTI_AUDIO_SINK=", name,
                   " is not one of pulse, sdl, silent, fast; choosing the output by itself");
    return SinkKind::Automatic;
}

} // namespace mm::audio
