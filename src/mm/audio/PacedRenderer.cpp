// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/PacedRenderer.h"

#include <algorithm>
#include <chrono>

namespace mm::audio {

PacedRenderer::PacedRenderer(RenderSource& source, Device& device, Timing timing)
    : m_source(source), m_device(device), m_timing(timing) {}

PacedRenderer::~PacedRenderer() {
    stop();
}

void PacedRenderer::start() {
    m_stopping = false;
    m_thread = std::thread([this] { run(); });
}

void PacedRenderer::stop() {
    m_stopping = true;
    m_source.interruptWait();
    if (m_thread.joinable())
        m_thread.join();
}

void PacedRenderer::run() {
    using Clock = std::chrono::steady_clock;
    auto framesToTime = [this](std::int64_t frames) {
        return std::chrono::microseconds(frames * 1'000'000 / m_timing.rate);
    };
    const auto shortWait = std::chrono::microseconds(500);
    constexpr auto kLongSleep = std::chrono::hours(1);
    // Plays that follow one another within this keep the device; a play after a longer silence
    // opens it again.
    constexpr auto kReleaseAfter = std::chrono::seconds(2);
    const bool canSleep = m_device.canSleep();
    const auto periodFrames = static_cast<std::int64_t>(m_timing.period);
    std::vector<float> block(2 * m_timing.period);
    std::int64_t rendered = 0;
    std::int64_t holdUntil = -1;
    while (!m_stopping.load()) {
        std::int64_t consumed = m_device.framesConsumed();
        m_source.markPlayed(consumed + static_cast<std::int64_t>(m_timing.completionLead));
        const bool playing = m_source.isPlaying();
        if (holdUntil >= 0) {
            if (!playing && consumed < holdUntil) {
                m_source.waitForSound(Clock::now() + shortWait);
                continue;
            }
            holdUntil = -1;
        }
        std::int64_t queued = rendered - consumed;
        if (!playing && canSleep) {
            if (queued > 0) {
                // The end of the last song is still going out.
                m_source.waitForSound(Clock::now() + std::clamp(framesToTime(queued),
                                                                std::chrono::microseconds(200),
                                                                framesToTime(periodFrames)));
                continue;
            }
            // Nothing plays and everything has gone out: sleep until a play starts.
            m_device.setAsleep(true);
            const auto releaseAt = Clock::now() + kReleaseAfter;
            bool released = false;
            while (!m_stopping.load() &&
                   !m_source.waitForSound(released ? Clock::now() + kLongSleep : releaseAt)) {
                if (!released && Clock::now() >= releaseAt) {
                    m_device.release();
                    released = true;
                }
            }
            if (!m_stopping.load())
                m_device.setAsleep(false);
            continue;
        }
        auto target = static_cast<std::int64_t>(playing ? m_timing.capacity : m_timing.idleFill);
        // While playing, the queue is topped up to the full capacity once it is half empty, not a
        // block at a time: one wake-up per half buffer instead of one per block.
        const std::int64_t refillBelow =
            playing ? std::max(target / 2, periodFrames) : target - periodFrames;
        std::int64_t excess = queued - refillBelow;
        if (excess > 0) {
            auto wait = std::clamp(framesToTime(excess), std::chrono::microseconds(200),
                                   framesToTime(std::max(target - refillBelow, periodFrames)));
            if (playing)
                std::this_thread::sleep_for(wait);
            else
                m_source.waitForSound(Clock::now() + wait);
            continue;
        }
        do {
            auto result = m_source.render(block.data(), m_timing.period);
            m_device.write(block.data(), result.frames);
            rendered += static_cast<std::int64_t>(result.frames);
            queued += static_cast<std::int64_t>(result.frames);
            if (result.songEnded) {
                holdUntil = rendered - static_cast<std::int64_t>(m_timing.holdMargin);
                break;
            }
            if (result.frames == 0)
                break;
        } while (queued + periodFrames <= target && !m_stopping.load());
    }
}

} // namespace mm::audio
