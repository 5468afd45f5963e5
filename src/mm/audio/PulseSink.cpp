// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/PulseSink.h"

#include "mm/SoundStreamIdentity.h"
#include "mm/audio/StreamIdentity.h"
#include "text/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pulse/pulseaudio.h>

namespace mm::audio {
namespace {

constexpr std::size_t kFrameBytes = 2 * sizeof(float);
// How long a connection may take before the server counts as not answering.
constexpr auto kConnectTimeout = std::chrono::seconds(3);
// Between these the position is the server's, interpolated on the system clock.
constexpr auto kTimingEvery = std::chrono::seconds(1);
// A change of volume rewrites what the server holds from this far past the frame it reads, which
// it cannot have taken by the time the rewrite arrives.
constexpr std::int64_t kRegainMargin = 441; // 10 ms

void signalLoop(pa_threaded_mainloop* loop) {
    pa_threaded_mainloop_signal(loop, 0);
}

// With the loop locked: waits for the operation to end; false when it could not be started.
bool finish(pa_threaded_mainloop* loop, pa_operation* operation) {
    if (!operation)
        return false;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

void forget(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

PulseSink::PulseSink() = default;

PulseSink::~PulseSink() {
    stop();
    disconnect();
}

bool PulseSink::connect(std::string& error) {
    if (m_stream)
        return true;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop) {
        error = "libpulse could not make its main loop";
        return false;
    }
    // libpulse adds the properties of PULSE_PROP (the icon) to these itself.
    pa_proplist* client = pa_proplist_new();
    pa_proplist_sets(client, PA_PROP_APPLICATION_NAME, kSoundApplicationName);
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop),
                                             kSoundApplicationName, client);
    pa_proplist_free(client);
    if (!m_context) {
        error = "libpulse could not make a context";
        disconnect();
        return false;
    }
    pa_context_set_state_callback(
        m_context,
        [](pa_context*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); },
        m_loop);
    // No server is started for us: where none runs, SDL takes the sound card instead.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        error = std::string("no sound server answers (") +
                pa_strerror(pa_context_errno(m_context)) + ")";
        disconnect();
        return false;
    }
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        error = "libpulse could not start its thread";
        disconnect();
        return false;
    }
    m_loopRunning = true;
    pa_threaded_mainloop_lock(m_loop);
    const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
    // The state callback signals each change, and this timer the deadline: a server that took
    // the connection but never answers would otherwise hold the wait for libpulse's own 30 s.
    pa_time_event* limit = pa_context_rttime_new(
        m_context,
        pa_rtclock_now() +
            static_cast<pa_usec_t>(std::chrono::microseconds(kConnectTimeout).count()),
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* loop) {
            signalLoop(static_cast<pa_threaded_mainloop*>(loop));
        },
        m_loop);
    pa_context_state_t state;
    while ((state = pa_context_get_state(m_context)) != PA_CONTEXT_READY &&
           PA_CONTEXT_IS_GOOD(state) && std::chrono::steady_clock::now() < deadline)
        pa_threaded_mainloop_wait(m_loop);
    if (limit)
        pa_threaded_mainloop_get_api(m_loop)->time_free(limit);
    if (state != PA_CONTEXT_READY) {
        error = std::string("no sound server answers (") +
                pa_strerror(pa_context_errno(m_context)) + ")";
        pa_threaded_mainloop_unlock(m_loop);
        disconnect();
        return false;
    }
    const char* userProperties = std::getenv("PULSE_PROP");
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, kSoundStreamName);
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, streamRole(userProperties).c_str());
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, kRate, 2};
    m_stream = pa_stream_new_with_proplist(m_context, kSoundStreamName, &spec, nullptr, properties);
    pa_proplist_free(properties);
    if (!m_stream) {
        error = std::string("the sound server refused the stream (") +
                pa_strerror(pa_context_errno(m_context)) + ")";
        pa_threaded_mainloop_unlock(m_loop);
        disconnect();
        return false;
    }
    pa_stream_set_state_callback(
        m_stream,
        [](pa_stream*, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); },
        m_loop);
    // The interpolated position is corrected when the stream starts again or runs dry; both are
    // rare, and the loop's thread may ask without the lock.
    pa_stream_set_started_callback(
        m_stream,
        [](pa_stream*, void* self) { static_cast<PulseSink*>(self)->updateTiming(false); }, this);
    // Run dry: the device plays out what the server handed it, and the next write starts again.
    pa_stream_set_underflow_callback(
        m_stream,
        [](pa_stream*, void* self) {
            auto* sink = static_cast<PulseSink*>(self);
            sink->m_drainedAt = sink->m_sent;
            sink->m_timingAfterWrite = true;
            sink->updateTiming(false);
        },
        this);

    const PacedRenderer::Timing timing = queueTiming();
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    // The whole queue the renderer keeps, asked for again once half of it has gone.
    buffer.tlength = static_cast<std::uint32_t>(timing.capacity * kFrameBytes);
    buffer.minreq = buffer.tlength / 2;
    // A play starts with the first block written, and a song shorter than a block still plays.
    // Not 0: a stream that runs dry stops where its frames end, so that the next frame written
    // is the next heard and the frame counts here and at the server stay the same.
    buffer.prebuf = static_cast<std::uint32_t>(kFrameBytes);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(m_stream, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
        error = std::string("the sound server refused the stream (") +
                pa_strerror(pa_context_errno(m_context)) + ")";
        pa_threaded_mainloop_unlock(m_loop);
        disconnect();
        return false;
    }
    pa_stream_state_t streamState;
    while ((streamState = pa_stream_get_state(m_stream)) == PA_STREAM_CREATING)
        pa_threaded_mainloop_wait(m_loop);
    if (streamState != PA_STREAM_READY) {
        error = std::string("the sound server refused the stream (") +
                pa_strerror(pa_context_errno(m_context)) + ")";
        pa_threaded_mainloop_unlock(m_loop);
        disconnect();
        return false;
    }
    updateTiming(true);
    struct Info {
        pa_threaded_mainloop* loop;
        std::string name;
    } found{m_loop, {}};
    finish(m_loop, pa_context_get_server_info(
                       m_context,
                       [](pa_context*, const pa_server_info* server, void* data) {
                           auto* info = static_cast<Info*>(data);
                           if (server && server->server_name)
                               info->name = std::string(server->server_name) + " " +
                                            (server->server_version ? server->server_version : "");
                           signalLoop(info->loop);
                       },
                       &found));
    m_description = "sound server" + (found.name.empty() ? std::string() : " (" + found.name + ")");
    pa_threaded_mainloop_unlock(m_loop);
    return true;
}

void PulseSink::disconnect() {
    if (m_loop && m_loopRunning)
        pa_threaded_mainloop_lock(m_loop);
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_started_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_loop && m_loopRunning) {
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        m_loopRunning = false;
    }
    if (m_loop) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
}

// Half a second queued at most, topped up once half of it has gone: about four refills a second.
PacedRenderer::Timing PulseSink::queueTiming() {
    PacedRenderer::Timing timing;
    timing.rate = kRate;
    timing.capacity = 20 * timing.period;
    return timing;
}

bool PulseSink::start(RenderSource& source, std::string& error) {
    if (!connect(error))
        return false;
    m_source = &source;
    PacedRenderer::Timing timing = queueTiming();
    // The server reads ahead of the device by its own buffer: the completion is posted, and the
    // next song asked for, early enough that the server has the next song's first frame before it
    // has read the last frame of this one.
    timing.holdMargin = 4 * timing.period;
    timing.completionLead = timing.holdMargin + 2 * timing.period;
    m_ringFrames = timing.capacity + 4 * timing.period;
    m_ring.assign(2 * m_ringFrames, 0.0f);
    m_scratch.reserve(2 * m_ringFrames);
    PacedRenderer::Device& device = *this;
    m_renderer = std::make_unique<PacedRenderer>(source, device, timing);
    m_renderer->start();
    return true;
}

void PulseSink::stop() {
    if (!m_renderer)
        return;
    m_renderer->stop();
    m_renderer.reset();
}

bool PulseSink::streamUsable() const {
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

bool PulseSink::cork(bool corked, bool wait) {
    if (!streamUsable())
        return false;
    if (corked && m_anchorRunning) {
        m_anchorFrame = deviceFrame();
        m_anchorRunning = false;
    }
    m_corked = corked;
    pa_operation* operation = pa_stream_cork(
        m_stream, corked ? 1 : 0,
        [](pa_stream*, int, void* loop) { signalLoop(static_cast<pa_threaded_mainloop*>(loop)); },
        m_loop);
    if (!corked)
        m_timingAfterWrite = true;
    if (wait)
        return finish(m_loop, operation);
    forget(operation);
    return operation != nullptr;
}

bool PulseSink::updateTiming(bool wait) {
    if (!streamUsable())
        return false;
    m_lastTimingUpdate = std::chrono::steady_clock::now();
    pa_operation* operation = pa_stream_update_timing_info(
        m_stream,
        [](pa_stream*, int success, void* self) {
            auto* sink = static_cast<PulseSink*>(self);
            if (success)
                sink->takeTiming();
            signalLoop(sink->m_loop);
        },
        this);
    if (wait)
        return finish(m_loop, operation);
    forget(operation);
    return operation != nullptr;
}

// The loop's thread, as the server's timing arrives: the frame the device is at (what the server
// has read, less what the device's buffer holds, plus the news's time on the way) and whether it
// moves on.
void PulseSink::takeTiming() {
    const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
    if (!timing || timing->read_index_corrupt)
        return;
    auto frames = [](pa_usec_t usec) {
        return static_cast<std::int64_t>(usec * kRate / 1'000'000);
    };
    m_serverRead = timing->read_index / static_cast<std::int64_t>(kFrameBytes);
    m_anchorFrame = std::max<std::int64_t>(0, m_serverRead - frames(timing->sink_usec) +
                                                  frames(timing->transport_usec));
    m_anchorTime = std::chrono::steady_clock::now();
    m_anchorRunning = timing->playing != 0 && !m_corked;
}

// With the loop locked: the frame the device has reached, never past what the server was sent.
std::int64_t PulseSink::deviceFrame() const {
    const std::int64_t written = m_sent;
    if (m_stoppedAt >= 0)
        return std::min(m_stoppedAt, written);
    // The server's timing keeps the device's own buffer back from the end of a stream that ran
    // dry; all of it is played out. (The news of an underflow may come after a write that ended
    // it: only the server's count of frames read, asked for since, says it is over.)
    if (m_drainedAt == written && m_serverRead >= written)
        return written;
    std::int64_t frame = m_anchorFrame;
    if (m_anchorRunning) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - m_anchorTime);
        frame += elapsed.count() * kRate / 1'000'000;
    }
    return std::clamp<std::int64_t>(frame, 0, written);
}

std::int64_t PulseSink::framesTaken() const {
    if (!m_loop)
        return 0;
    pa_threaded_mainloop_lock(m_loop);
    const std::int64_t frame = !streamUsable() && m_toldFailure
                                   ? m_written.load(std::memory_order_acquire)
                                   : deviceFrame();
    pa_threaded_mainloop_unlock(m_loop);
    return frame;
}

std::int64_t PulseSink::framesConsumed() {
    pa_threaded_mainloop_lock(m_loop);
    if (!streamUsable()) {
        // A server that went away takes every frame at once, so that songs still end (silently)
        // rather than wait for it for ever.
        if (!m_toldFailure)
            text::soundLog("the sound server went away; playing silently");
        m_toldFailure = true;
        pa_threaded_mainloop_unlock(m_loop);
        return m_written.load(std::memory_order_acquire);
    }
    sendPending();
    regainIfChanged();
    if (!m_corked && std::chrono::steady_clock::now() - m_lastTimingUpdate >= kTimingEvery)
        updateTiming(false);
    const std::int64_t frame = deviceFrame();
    pa_threaded_mainloop_unlock(m_loop);
    return frame;
}

PulseSink::Gains PulseSink::currentGains() const {
    float probe[2] = {1.0f, 1.0f};
    m_source->applyOutputGain(probe, 1);
    return {probe[0], probe[1]};
}

// With the loop locked: frames [from, to) from the unscaled copy, scaled, to the server; at
// their own place (over what it holds there) or after what it holds.
void PulseSink::send(std::int64_t from, std::int64_t to, Gains gains, bool absolute) {
    if (to <= from)
        return;
    const auto frames = static_cast<std::size_t>(to - from);
    m_scratch.resize(2 * frames);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t at =
            static_cast<std::size_t>(from + static_cast<std::int64_t>(done)) % m_ringFrames;
        const std::size_t chunk = std::min(frames - done, m_ringFrames - at);
        std::memcpy(m_scratch.data() + 2 * done, m_ring.data() + 2 * at, chunk * kFrameBytes);
        done += chunk;
    }
    if (!(gains == Gains{})) {
        for (std::size_t frame = 0; frame < frames; ++frame) {
            m_scratch[2 * frame] *= gains.left;
            m_scratch[2 * frame + 1] *= gains.right;
        }
    }
    pa_stream_write(
        m_stream, m_scratch.data(), frames * kFrameBytes, nullptr,
        absolute ? static_cast<std::int64_t>(from) * static_cast<std::int64_t>(kFrameBytes) : 0,
        absolute ? PA_SEEK_ABSOLUTE : PA_SEEK_RELATIVE);
}

// With the loop locked, on the renderer's thread (woken by the change): what the server holds
// and has not yet read goes again with the new volume.
void PulseSink::regainIfChanged() {
    const Gains gains = currentGains();
    if (gains == m_gains)
        return;
    m_gains = gains;
    const std::int64_t written = m_sent;
    if (m_corked || !updateTiming(true))
        return;
    const std::int64_t reading = m_serverRead + kRegainMargin;
    const std::int64_t oldest = written - static_cast<std::int64_t>(m_ringFrames);
    send(std::max(reading, oldest), written, gains, true);
}

// With the loop locked: what the renderer has written since the last send goes to the server
// in one message, which wakes libpulse's thread once.
void PulseSink::sendPending() {
    const std::int64_t written = m_written.load(std::memory_order_relaxed);
    if (written == m_sent)
        return;
    if (streamUsable()) {
        regainIfChanged();
        send(m_sent, written, m_gains, false);
        if (m_timingAfterWrite) {
            // The stream starts again: the position is taken from the server from here.
            m_timingAfterWrite = false;
            updateTiming(false);
        }
    }
    m_sent = written;
}

// Renderer thread: the frames are kept here until a refill is over (the renderer asks where the
// device is right after) or half the queue is waiting.
void PulseSink::write(const float* stereo, std::size_t frames) {
    pa_threaded_mainloop_lock(m_loop);
    const std::int64_t written = m_written.load(std::memory_order_relaxed);
    for (std::size_t done = 0; done < frames;) {
        const std::size_t at =
            static_cast<std::size_t>(written + static_cast<std::int64_t>(done)) % m_ringFrames;
        const std::size_t chunk = std::min(frames - done, m_ringFrames - at);
        std::memcpy(m_ring.data() + 2 * at, stereo + 2 * done, chunk * kFrameBytes);
        done += chunk;
    }
    m_written.store(written + static_cast<std::int64_t>(frames), std::memory_order_release);
    if (written + static_cast<std::int64_t>(frames) - m_sent >=
        static_cast<std::int64_t>(m_ringFrames / 2))
        sendPending();
    pa_threaded_mainloop_unlock(m_loop);
}

// The server drops all it holds past the frame it reads next; what it has handed to the device
// by then is heard. That frame, read exactly from the server once the flush is done, is where the
// device stops, and the cut is chosen from it.
void PulseSink::lockOutput() {
    pa_threaded_mainloop_lock(m_loop);
    sendPending();
    if (!streamUsable())
        return;
    const bool flushed =
        finish(m_loop, pa_stream_flush(
                           m_stream,
                           [](pa_stream*, int, void* loop) {
                               signalLoop(static_cast<pa_threaded_mainloop*>(loop));
                           },
                           m_loop));
    if (flushed && updateTiming(true)) {
        const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
        if (timing && !timing->write_index_corrupt)
            m_stoppedAt = timing->write_index / static_cast<std::int64_t>(kFrameBytes);
    }
    m_timingAfterWrite = true;
}

void PulseSink::discardFrom(std::int64_t frame, std::vector<float>& dropped) {
    const std::int64_t written = m_written.load(std::memory_order_relaxed);
    const std::int64_t oldest = written - static_cast<std::int64_t>(m_ringFrames);
    const std::int64_t stopped = deviceFrame();
    const std::int64_t from = std::clamp(std::max(frame, stopped), oldest, written);
    dropped.resize(2 * static_cast<std::size_t>(written - from));
    for (std::int64_t at = from; at < written; ++at) {
        const std::size_t slot = static_cast<std::size_t>(at) % m_ringFrames;
        const std::size_t to = static_cast<std::size_t>(at - from);
        dropped[2 * to] = m_ring[2 * slot];
        dropped[2 * to + 1] = m_ring[2 * slot + 1];
    }
    // What lies between the server's stop and the cut (another song still playing) goes again.
    if (streamUsable())
        send(stopped, from, m_gains, false);
    m_written.store(from, std::memory_order_release);
    m_sent = from;
}

void PulseSink::unlockOutput() {
    m_stoppedAt = -1;
    pa_threaded_mainloop_unlock(m_loop);
}

void PulseSink::setAsleep(bool asleep) {
    pa_threaded_mainloop_lock(m_loop);
    if (m_corked != asleep)
        cork(asleep, false);
    pa_threaded_mainloop_unlock(m_loop);
}

} // namespace mm::audio
