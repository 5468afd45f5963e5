// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace mm::audio {

// A sink with no device and no clock of its own, rendering as fast as the machine can. Driven by
// its owner (a test, the scripted driver, a benchmark), time passes only in advance(); each
// completion is posted as soon as the song's last frame is rendered and advance() returns there,
// so that the owner handles it before the next frame: songs end where and when the owner
// decides. Running by itself (a program started with SORVANTI_AUDIO_SINK=fast), its thread
// renders while something plays and gives the program a moment to start the next song after
// each completion.
class FastSink : public AudioSink {
public:
    enum class Drive { ByOwner, ByItself };
    struct Options {
        int rate = 44100;
        std::size_t period = 1024;
        bool capture = false; // keep every frame rendered, for tests that look at the output
        Drive drive = Drive::ByOwner;
    };
    FastSink() : FastSink(Options{}) {}
    explicit FastSink(Options options);
    ~FastSink() override;

    int rate() const override { return m_options.rate; }
    bool start(RenderSource& source, std::string& error) override;
    void stop() override;
    std::string describe() const override { return "fast (no sound)"; }
    std::size_t advance(std::size_t frames) override;
    bool drivenByOwner() const override { return m_options.drive == Drive::ByOwner; }

    // Frames rendered so far: the sink's clock.
    std::int64_t clock() const { return m_clock; }
    // Interleaved stereo frames rendered since capture began or was last cleared.
    const std::vector<float>& captured() const { return m_captured; }
    void clearCaptured() { m_captured.clear(); }

private:
    void run();

    Options m_options;
    RenderSource* m_source = nullptr;
    std::mutex m_renderMutex; // advance() from the owner and the thread never overlap
    std::vector<float> m_block;
    std::vector<float> m_captured;
    std::int64_t m_clock = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace mm::audio
