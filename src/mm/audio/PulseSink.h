// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"
#include "mm/audio/PacedRenderer.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace mm::audio {

// The sound server (PulseAudio, or PipeWire through its PulseAudio interface) through libpulse:
// one playback stream that holds the renderer's whole queue (about 0.46 s) at the server and asks
// for more only once half of it has gone, so that neither the renderer nor libpulse's own thread
// wake more than a few times a second. Where the device is comes from the server's timing,
// asked for when the stream starts, runs dry or is cut and once a second while it plays, and
// carried on by the system clock in between. What the dialog sees stays exact despite the long
// buffer at the server: a drop flushes the server's queue, reads from the server the frame the
// device stops at and hands the frames not heard back; a change of volume rewrites what the server
// holds from just past the frame it is reading, from an unscaled copy kept here.
class PulseSink : public AudioSink, private PacedRenderer::Device {
public:
    PulseSink();
    ~PulseSink() override;
    PulseSink(const PulseSink&) = delete;
    PulseSink& operator=(const PulseSink&) = delete;

    // Connects to the server and makes the stream (corked); false with the reason when no server
    // answers. start() connects if this has not been called.
    bool connect(std::string& error);

    int rate() const override { return kRate; }
    bool start(RenderSource& source, std::string& error) override;
    void stop() override;
    std::string describe() const override { return m_description; }
    bool queuesAhead() const override { return true; }
    std::int64_t framesPlayed() const override { return framesTaken(); }
    void dropQueued(QueueCut& cut) override {
        if (m_renderer)
            m_renderer->dropQueued(cut);
    }

private:
    static constexpr int kRate = 44100;
    struct Gains {
        float left = 1.0f;
        float right = 1.0f;
        bool operator==(const Gains&) const = default;
    };

    std::int64_t framesConsumed() override;
    std::int64_t framesTaken() const override;
    void lockOutput() override;
    void unlockOutput() override;
    void discardFrom(std::int64_t frame, std::vector<float>& dropped) override;
    void write(const float* stereo, std::size_t frames) override;
    bool canSleep() const override { return true; }
    void setAsleep(bool asleep) override;

    static PacedRenderer::Timing queueTiming();
    // With the main loop locked.
    bool streamUsable() const;
    bool cork(bool corked, bool wait);
    bool updateTiming(bool wait);
    std::int64_t deviceFrame() const;
    void takeTiming();
    Gains currentGains() const;
    void send(std::int64_t from, std::int64_t to, Gains gains, bool absolute);
    void regainIfChanged();
    void sendPending();
    void disconnect();

    RenderSource* m_source = nullptr;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_loopRunning = false;
    bool m_corked = true;
    bool m_timingAfterWrite = false; // the next write asks for the server's timing
    bool m_toldFailure = false;
    std::chrono::steady_clock::time_point m_lastTimingUpdate;
    // While a drop holds the loop: the frame the device stops at, read exactly from the server.
    std::int64_t m_stoppedAt = -1;
    std::int64_t m_drainedAt = -1; // frames written when the stream last ran dry
    // From the server's last timing: the frames it has read, and the device's frame at a time.
    std::int64_t m_serverRead = 0;
    std::int64_t m_anchorFrame = 0;
    std::chrono::steady_clock::time_point m_anchorTime;
    bool m_anchorRunning = false;
    Gains m_gains; // applied to what the server holds
    std::string m_description = "sound server";
    std::vector<float> m_ring; // unscaled interleaved stereo; indices count frames and only grow
    std::size_t m_ringFrames = 0;
    std::vector<float> m_scratch;
    std::atomic<std::int64_t> m_written{0}; // frames the renderer wrote
    std::int64_t m_sent = 0;                // of which sent to the server (with the loop locked)
    std::unique_ptr<PacedRenderer> m_renderer;
};

} // namespace mm::audio
