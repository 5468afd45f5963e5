// SPDX-License-Identifier: GPL-3.0-or-later
#include "RealSound.h"

namespace drive {
namespace {

std::unique_ptr<mm::audio::AudioSink> makeSink(mm::audio::FastSink*& keep) {
    auto sink = std::make_unique<mm::audio::FastSink>();
    keep = sink.get();
    return sink;
}

} // namespace

RealSound::RealSound() : m_mci(makeSink(m_sink)) {}

void RealSound::wait(std::chrono::milliseconds duration, Window& host) {
    const std::int64_t rate = m_sink->rate();
    for (std::int64_t step = 0; step < duration.count() && !host.hasEnded(); ++step) {
        auto frames =
            static_cast<std::size_t>((m_elapsedMs + 1) * rate / 1000 - m_elapsedMs * rate / 1000);
        ++m_elapsedMs;
        // A song that ends mid-step hands over at once, as the event loop would.
        for (int handovers = 0; frames > 0 && handovers < 100 && !host.hasEnded(); ++handovers) {
            frames -= m_sink->advance(frames);
            host.processPending();
        }
        host.advanceClock(std::chrono::milliseconds(1));
    }
    host.processPending();
}

} // namespace drive
