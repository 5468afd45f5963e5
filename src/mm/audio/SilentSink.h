// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"
#include "mm/audio/PacedRenderer.h"

#include <chrono>
#include <memory>

namespace mm::audio {

// Does much more than throw the sound away: it simulates an ideal device with a clock, taking
// frames at exactly its rate (times `speed`), so that songs last as long as they would on a
// speaker and their completions come on time. The fallback when no sound device can be used.
class SilentSink : public AudioSink, private PacedRenderer::Device {
public:
    struct Options {
        int rate = 44100;
        double speed = 1.0;
        PacedRenderer::Timing timing{};
    };
    SilentSink() : SilentSink(Options{}) {}
    explicit SilentSink(Options options);
    ~SilentSink() override;

    int rate() const override { return m_options.rate; }
    bool start(RenderSource& source, std::string& error) override;
    void stop() override;
    std::string describe() const override { return "silent"; }
    bool queuesAhead() const override { return true; }
    std::int64_t framesPlayed() const override { return framesTaken(); }
    void dropQueued(QueueCut& cut) override;

private:
    std::int64_t framesConsumed() override { return framesTaken(); }
    std::int64_t framesTaken() const override;
    void write(const float*, std::size_t) override {}

    Options m_options;
    std::chrono::steady_clock::time_point m_startedAt;
    std::unique_ptr<PacedRenderer> m_renderer;
};

} // namespace mm::audio
