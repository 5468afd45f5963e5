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

// The renderer is between blocks and the device takes nothing while the cut is chosen, so that
// every frame before the cut is one the device has taken or will take, and none after it.
void PacedRenderer::dropQueued(AudioSink::QueueCut& cut) {
    std::lock_guard lock(m_writeMutex);
    m_device.lockOutput();
    const std::int64_t at = cut.choose(m_device.framesTaken());
    if (at < m_rendered) {
        std::vector<float> dropped;
        m_device.discardFrom(at, dropped);
        m_rendered = at;
        m_holdUntil = -1;
        cut.dropped(std::move(dropped));
    }
    m_device.unlockOutput();
}

void PacedRenderer::run() {
    using Clock = std::chrono::steady_clock;
    auto framesToTime = [this](std::int64_t frames) {
        return std::chrono::microseconds(frames * 1'000'000 / m_timing.rate);
    };
    const auto shortestWait = std::chrono::microseconds(200);
    constexpr auto kLongSleep = std::chrono::hours(1);
    // Plays that follow one another within this keep the device; a play after a longer silence
    // opens it again.
    constexpr auto kReleaseAfter = std::chrono::seconds(2);
    const bool canSleep = m_device.canSleep();
    const auto periodFrames = static_cast<std::int64_t>(m_timing.period);
    const auto lead = static_cast<std::int64_t>(m_timing.completionLead);
    std::vector<float> block(2 * m_timing.period);
    while (!m_stopping.load()) {
        std::int64_t consumed = m_device.framesConsumed();
        m_source.markPlayed(consumed + lead);
        const bool playing = m_source.isPlaying();
        std::int64_t rendered;
        std::int64_t holdUntil;
        {
            std::lock_guard lock(m_writeMutex);
            if (playing)
                m_holdUntil = -1;
            rendered = m_rendered;
            holdUntil = m_holdUntil;
        }
        if (holdUntil >= 0) {
            if (consumed < holdUntil) {
                // A song has ended and nothing plays yet: wake when its completion is due (the
                // song's end is the end of the queue), or when the hold is over, or at a play.
                std::int64_t next = holdUntil;
                if (rendered - lead > consumed)
                    next = std::min(next, rendered - lead);
                m_source.waitForSound(Clock::now() + std::clamp(framesToTime(next - consumed),
                                                                shortestWait,
                                                                framesToTime(periodFrames)));
                continue;
            }
            std::lock_guard lock(m_writeMutex);
            m_holdUntil = -1;
        }
        std::int64_t queued = rendered - consumed;
        if (!playing && canSleep) {
            if (queued > 0) {
                // The end of the last song is still going out.
                m_source.waitForSound(Clock::now() + std::clamp(framesToTime(queued), shortestWait,
                                                                framesToTime(periodFrames)));
                continue;
            }
            // Nothing plays and everything has gone out: sleep until a play starts.
            {
                std::lock_guard lock(m_writeMutex);
                m_device.setAsleep(true);
            }
            const auto releaseAt = Clock::now() + kReleaseAfter;
            bool released = false;
            while (!m_stopping.load() &&
                   !m_source.waitForSound(released ? Clock::now() + kLongSleep : releaseAt)) {
                if (!released && Clock::now() >= releaseAt) {
                    std::lock_guard lock(m_writeMutex);
                    m_device.release();
                    released = true;
                }
            }
            if (!m_stopping.load()) {
                std::lock_guard lock(m_writeMutex);
                m_device.setAsleep(false);
            }
            continue;
        }
        auto target = static_cast<std::int64_t>(playing ? m_timing.capacity : m_timing.idleFill);
        // While playing, the queue is topped up to the full capacity once it is half empty, not a
        // block at a time: one wake-up per half buffer instead of one per block.
        const std::int64_t refillBelow =
            playing ? std::max(target / 2, periodFrames) : target - periodFrames;
        std::int64_t excess = queued - refillBelow;
        if (excess > 0) {
            // A change of what plays (a start, a stop, a drop) wakes the wait early.
            m_source.sleepUntil(
                Clock::now() +
                std::clamp(framesToTime(excess), shortestWait,
                           framesToTime(std::max(target - refillBelow, periodFrames))));
            continue;
        }
        while (queued + periodFrames <= target && !m_stopping.load()) {
            std::lock_guard lock(m_writeMutex);
            auto result = m_source.render(block.data(), m_timing.period);
            m_device.write(block.data(), result.frames);
            m_rendered += static_cast<std::int64_t>(result.frames);
            queued = m_rendered - consumed;
            if (result.songEnded) {
                m_holdUntil = m_rendered - static_cast<std::int64_t>(m_timing.holdMargin);
                break;
            }
            if (result.frames == 0)
                break;
        }
    }
}

} // namespace mm::audio
