#pragma once

#include "mm/audio/AudioSink.h"

#include <vector>

namespace mm::audio {

// A sink with no device and no clock of its own: time passes only when its owner (a test, the
// scripted driver, a benchmark) advances it, as fast as the machine renders. Each completion is
// posted as soon as the song's last frame is rendered, and advance() returns there, so that the
// owner can handle it before the next frame: songs end where and when the owner decides.
class FastSink : public AudioSink {
public:
    struct Options {
        int rate = 44100;
        std::size_t period = 1024;
        bool capture = false; // keep every frame rendered, for tests that look at the output
    };
    FastSink() : FastSink(Options{}) {}
    explicit FastSink(Options options);

    int rate() const override { return m_options.rate; }
    bool start(RenderSource& source, std::string& error) override;
    void stop() override { m_source = nullptr; }
    std::string describe() const override { return "fast (no sound: driven by its owner)"; }
    std::size_t advance(std::size_t frames) override;
    bool drivenByOwner() const override { return true; }

    // Frames rendered so far: the sink's clock.
    std::int64_t clock() const { return m_clock; }
    // Interleaved stereo frames rendered since capture began or was last cleared.
    const std::vector<float>& captured() const { return m_captured; }
    void clearCaptured() { m_captured.clear(); }

private:
    Options m_options;
    RenderSource* m_source = nullptr;
    std::vector<float> m_block;
    std::vector<float> m_captured;
    std::int64_t m_clock = 0;
};

} // namespace mm::audio
