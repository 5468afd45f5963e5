// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/SdlSink.h"

#include "mm/audio/StreamIdentity.h"
#include "text/Log.h"

#include <SDL.h>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <cstring>

namespace mm::audio {
namespace {

// About 46 ms at 44.1 kHz: what SDL hands to the device at a time, and so the longest a pause
// or a change of volume takes to be heard.
constexpr int kCallbackFrames = 2048;

// ALSA writes its own lines to stderr while SDL probes for a device; without a card that is a
// screenful. We say once what happened ourselves.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

} // namespace

SdlSink::SdlSink() = default;

SdlSink::~SdlSink() {
    stop();
}

bool SdlSink::start(RenderSource& source, std::string& error) {
    snd_lib_error_set_handler(quietAlsa);
    // SDL would take SIGINT and SIGTERM for an event queue that nobody here reads, and the
    // program could no longer be ended with kill or Ctrl-C; the program handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    announceStreamIdentity();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (!openDevice(error)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver())
        m_description = std::string("SDL audio (") + driver + ")";

    m_source = &source;
    PacedRenderer::Timing timing;
    timing.rate = kRate;
    const auto callbackFrames = m_callbackFrames;
    // The callback takes whole buffers: the next song must be queued one buffer ahead.
    timing.capacity = std::max<std::size_t>(timing.capacity, 4 * callbackFrames);
    timing.idleFill = std::max<std::size_t>(timing.idleFill, callbackFrames + timing.period);
    // The callback takes a whole buffer at a time: the next song is to be queued before the one
    // that holds the last frame is taken.
    timing.holdMargin = callbackFrames + timing.period;
    timing.completionLead = 2 * callbackFrames + timing.period;
    m_ringFrames = timing.capacity + callbackFrames + timing.period;
    m_ring.assign(2 * m_ringFrames, 0.0f);
    PacedRenderer::Device& device = *this;
    m_renderer = std::make_unique<PacedRenderer>(source, device, timing);
    // Running before the renderer starts: the renderer pauses it while nothing plays.
    SDL_PauseAudioDevice(m_device, 0);
    m_started = true;
    m_renderer->start();
    return true;
}

bool SdlSink::openDevice(std::string& error) {
    SDL_AudioSpec wanted{};
    wanted.freq = kRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kCallbackFrames;
    wanted.callback = &SdlSink::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0) {
        error = SDL_GetError();
        return false;
    }
    m_callbackFrames = static_cast<std::size_t>(obtained.samples);
    return true;
}

void SdlSink::stop() {
    if (!m_started)
        return;
    // The renderer first: it is the one that closes and opens the device while running.
    m_renderer->stop();
    if (m_device != 0) {
        SDL_PauseAudioDevice(m_device, 1);
        SDL_CloseAudioDevice(m_device);
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = 0;
    m_started = false;
}

void SdlSink::callback(void* self, unsigned char* stream, int bytes) {
    static_cast<SdlSink*>(self)->fill(reinterpret_cast<float*>(stream),
                                      static_cast<std::size_t>(bytes) / (2 * sizeof(float)));
}

// SDL's thread: what the ring holds, then silence if it ran dry.
void SdlSink::fill(float* stereo, std::size_t frames) {
    std::int64_t read = m_read.load(std::memory_order_relaxed);
    std::int64_t available = m_written.load(std::memory_order_acquire) - read;
    auto take = static_cast<std::size_t>(
        std::min<std::int64_t>(available, static_cast<std::int64_t>(frames)));
    for (std::size_t done = 0; done < take;) {
        std::size_t at =
            static_cast<std::size_t>(read + static_cast<std::int64_t>(done)) % m_ringFrames;
        std::size_t chunk = std::min(take - done, m_ringFrames - at);
        std::memcpy(stereo + 2 * done, m_ring.data() + 2 * at, chunk * 2 * sizeof(float));
        done += chunk;
    }
    std::fill(stereo + 2 * take, stereo + 2 * frames, 0.0f);
    m_read.store(read + static_cast<std::int64_t>(take), std::memory_order_release);
    m_source->applyOutputGain(stereo, take);
}

// While SDL's lock is held its callback does not run.
void SdlSink::lockOutput() {
    if (m_device != 0)
        SDL_LockAudioDevice(m_device);
}

void SdlSink::unlockOutput() {
    if (m_device != 0)
        SDL_UnlockAudioDevice(m_device);
}

void SdlSink::discardFrom(std::int64_t frame, std::vector<float>& dropped) {
    const std::int64_t from = std::max(frame, m_read.load(std::memory_order_acquire));
    const std::int64_t written = m_written.load(std::memory_order_relaxed);
    dropped.resize(2 * static_cast<std::size_t>(std::max<std::int64_t>(0, written - from)));
    for (std::int64_t at = from; at < written; ++at) {
        const std::size_t slot = static_cast<std::size_t>(at) % m_ringFrames;
        const std::size_t to = static_cast<std::size_t>(at - from);
        dropped[2 * to] = m_ring[2 * slot];
        dropped[2 * to + 1] = m_ring[2 * slot + 1];
    }
    m_written.store(from, std::memory_order_release);
}

// No callbacks while paused, and the count of frames consumed stands still.
void SdlSink::setAsleep(bool asleep) {
    if (m_device == 0 && !asleep) {
        std::string error;
        if (!openDevice(error)) {
            if (!m_toldReopenFailure)
                text::soundLog("the sound device cannot be opened again (", error,
                               "); playing silently");
            m_toldReopenFailure = true;
            return;
        }
    }
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, asleep ? 1 : 0);
}

void SdlSink::release() {
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
}

std::int64_t SdlSink::framesConsumed() {
    // A device that could not be opened again takes every frame at once, so that songs still end
    // (silently) rather than wait for it for ever.
    if (m_device == 0 && m_toldReopenFailure)
        m_read.store(m_written.load(std::memory_order_acquire), std::memory_order_release);
    return m_read.load(std::memory_order_acquire);
}

void SdlSink::write(const float* stereo, std::size_t frames) {
    std::int64_t written = m_written.load(std::memory_order_relaxed);
    for (std::size_t done = 0; done < frames;) {
        std::size_t at =
            static_cast<std::size_t>(written + static_cast<std::int64_t>(done)) % m_ringFrames;
        std::size_t chunk = std::min(frames - done, m_ringFrames - at);
        std::memcpy(m_ring.data() + 2 * at, stereo + 2 * done, chunk * 2 * sizeof(float));
        done += chunk;
    }
    m_written.store(written + static_cast<std::int64_t>(frames), std::memory_order_release);
}

} // namespace mm::audio
