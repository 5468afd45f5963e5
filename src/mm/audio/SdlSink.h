// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"
#include "mm/audio/PacedRenderer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace mm::audio {

// The sound card through SDL2: one output stream, opened once and kept, taking a period of 2048
// frames at a time (a music player's, so that neither SDL's thread nor the sound server wake
// often). SDL's callback takes frames from a ring that the renderer thread keeps filled, so no
// decoding runs in the callback, and applies the volume as they go out.
// While nothing plays the device is paused, and after a while closed (SDL's own thread would
// go on waking for it): the next play opens it again.
class SdlSink : public AudioSink, private PacedRenderer::Device {
public:
    SdlSink();
    ~SdlSink() override;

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
    static void callback(void* self, unsigned char* stream, int bytes);
    void fill(float* stereo, std::size_t frames);
    std::int64_t framesConsumed() override;
    std::int64_t framesTaken() const override { return m_read.load(std::memory_order_acquire); }
    void lockOutput() override;
    void unlockOutput() override;
    void discardFrom(std::int64_t frame, std::vector<float>& dropped) override;
    void write(const float* stereo, std::size_t frames) override;
    bool canSleep() const override { return true; }
    void setAsleep(bool asleep) override;
    void release() override;
    bool openDevice(std::string& error);

    RenderSource* m_source = nullptr;
    std::uint32_t m_device = 0; // 0 while released
    bool m_started = false;
    bool m_toldReopenFailure = false;
    std::size_t m_callbackFrames = 0;
    std::string m_description = "SDL audio";
    std::vector<float> m_ring; // interleaved stereo; indices count frames and only grow
    std::size_t m_ringFrames = 0;
    std::atomic<std::int64_t> m_written{0};
    std::atomic<std::int64_t> m_read{0};
    std::unique_ptr<PacedRenderer> m_renderer;
};

} // namespace mm::audio
