// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/FastSink.h"

#include <algorithm>
#include <chrono>

namespace mm::audio {

// Renders from the source with no device behind it: advance() pulls blocks, counts their frames
// and reports them played at once, called by the owner or by the thread that start() launches and
// stop() joins.
FastSink::FastSink(Options options) : m_options(options), m_block(2 * options.period) {}

FastSink::~FastSink() {
    stop();
}

bool FastSink::start(RenderSource& source, std::string&) {
    m_source = &source;
    if (m_options.drive == Drive::ByItself) {
        m_stopping = false;
        m_thread = std::thread([this] { run(); });
    }
    return true;
}

void FastSink::stop() {
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    // Cleared only after the join, because run() uses the pointer without a null check.
    m_source = nullptr;
}

std::size_t FastSink::advance(std::size_t frames) {
    std::lock_guard lock(m_renderMutex);
    std::size_t done = 0;
    while (m_source && done < frames) {
        // m_block holds one period, so with 1024 a request for 2500 frames renders 1024, 1024 and
        // 452.
        auto rendered = m_source->render(m_block.data(), std::min(m_options.period, frames - done));
        if (m_options.capture)
            m_captured.insert(m_captured.end(), m_block.begin(),
                              m_block.begin() + static_cast<std::ptrdiff_t>(2 * rendered.frames));
        done += rendered.frames;
        m_clock += static_cast<std::int64_t>(rendered.frames);
        m_source->markPlayed(m_clock);
        if (rendered.songEnded)
            break;
    }
    return done;
}

void FastSink::run() {
    using Clock = std::chrono::steady_clock;
    while (!m_stopping.load()) {
        if (!m_source->isPlaying()) {
            // stop() sets its flag without interrupting this wait, so the 50 ms limit is what lets
            // the loop notice it.
            m_source->waitForSound(Clock::now() + std::chrono::milliseconds(50));
            continue;
        }
        auto done = advance(m_options.period);
        if (done < m_options.period) // a song ended: give its window time to start the next
            m_source->waitForSound(Clock::now() + std::chrono::milliseconds(20));
    }
}

} // namespace mm::audio
