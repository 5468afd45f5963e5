// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/Voice.h"

#include <algorithm>

namespace mm::audio {

// Turns a decoder's frames into stereo at the output rate, in the order replay, decode, resample,
// mix. A render first hands out frames that were given back, then reads new ones from the decoder,
// through the resampler if there is one. The count of frames read runs ahead of the published
// position by what still waits for the resampler. Only the position and the finished flag are
// atomic, and with relaxed order they publish nothing else, so owner and engine must take turns on
// all the other state.
Voice::Voice(decode::AudioDecoder& decoder, int outputRate)
    : m_decoder(decoder), m_endFrame(decoder.lengthFrames()) {
    if (decoder.rate() != outputRate) {
        m_resampler = std::make_unique<Resampler>(decoder.rate(), outputRate);
        if (!m_resampler->valid())
            m_resampler.reset(); // plays at the wrong speed rather than not at all
    }
}

// Takes the frame the decoder reports, not the one asked for, since the decoder clamps it. The
// resampler must start afresh too, or sound from the old place would run into the new one.
void Voice::seek(std::int64_t frame) {
    m_returned.clear();
    auto reached = m_decoder.seek(frame);
    m_position.store(reached, std::memory_order_relaxed);
    m_decoded = reached;
    m_finished.store(false, std::memory_order_relaxed);
    restartResampler();
}

void Voice::restartResampler() {
    m_inputStart = m_inputFrames = 0;
    m_inputEnded = false;
    if (m_resampler)
        m_resampler->reset();
}

void Voice::giveBack(std::vector<float> stereo, std::int64_t position) {
    // The current position is saved before it is overwritten: replay() puts it back once the last
    // returned frame is out, as the decoder itself has not moved.
    m_returnedTo = m_position.load(std::memory_order_relaxed);
    m_returnedFrom = position;
    m_returned = std::move(stereo);
    m_returnedAt = 0;
    m_position.store(position, std::memory_order_relaxed);
    // A voice that had already ended must play these frames too. Once they are gone, the next
    // decode comes up short and ends it again.
    if (!m_returned.empty())
        m_finished.store(false, std::memory_order_relaxed);
}

void Voice::setEndFrame(std::int64_t frame) {
    if (!m_returned.empty() && frame != m_endFrame) {
        // The frames given back were rendered for the old end: decode afresh from where they
        // began.
        m_endFrame = frame;
        seek(m_position.load(std::memory_order_relaxed));
        return;
    }
    m_endFrame = frame;
    // The voice had run out at the old end and there is now more to read. The resampler was told
    // its input had ended, so without a restart it would take no new frames.
    if (m_decoded < frame && m_finished.load(std::memory_order_relaxed)) {
        m_finished.store(false, std::memory_order_relaxed);
        restartResampler();
    }
}

// Decoder frames, in stereo, never past the end frame.
std::size_t Voice::decode(float* stereo, std::size_t frames) {
    // The end may have been moved to before what is already read. Without the floor at zero, the
    // negative difference would become a huge unsigned count.
    auto left = std::max<std::int64_t>(0, m_endFrame - m_decoded);
    frames =
        static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(frames), left));
    if (frames == 0)
        return 0;
    std::size_t got;
    if (m_decoder.channels() == 2) {
        got = m_decoder.read(stereo, frames);
    } else {
        m_scratch.resize(frames);
        got = m_decoder.read(m_scratch.data(), frames);
        for (std::size_t index = 0; index < got; ++index)
            stereo[2 * index] = stereo[2 * index + 1] = m_scratch[index];
    }
    m_decoded += static_cast<std::int64_t>(got);
    return got;
}

std::size_t Voice::resample(float* stereo, std::size_t frames) {
    constexpr std::size_t kChunk = 1024;
    m_input.resize(2 * kChunk);
    std::size_t produced = 0;
    while (produced < frames) {
        // Refills only when the last chunk is used up, so unused input is never overwritten. A
        // read of zero frames marks the end, which lets the resampler flush the tail it still
        // holds.
        if (m_inputFrames == 0 && !m_inputEnded) {
            m_inputStart = 0;
            m_inputFrames = decode(m_input.data(), kChunk);
            m_inputEnded = m_inputFrames == 0;
        }
        auto result = m_resampler->process(m_input.data() + 2 * m_inputStart, m_inputFrames,
                                           stereo + 2 * produced, frames - produced, m_inputEnded);
        m_inputStart += result.used;
        m_inputFrames -= result.used;
        produced += result.generated;
        if (m_inputEnded && result.generated == 0)
            break; // drained
    }
    return produced;
}

std::size_t Voice::render(float* stereo, std::size_t frames, Mix mix) {
    if (m_finished.load(std::memory_order_relaxed))
        return 0;
    std::size_t replayed = replay(stereo, frames, mix);
    if (replayed == frames)
        return frames;
    return replayed + renderDecoded(stereo + 2 * replayed, frames - replayed, mix);
}

std::size_t Voice::replay(float* stereo, std::size_t frames, Mix mix) {
    const std::size_t total = m_returned.size() / 2;
    if (m_returnedAt >= total)
        return 0;
    const std::size_t count = std::min(frames, total - m_returnedAt);
    const float* from = m_returned.data() + 2 * m_returnedAt;
    for (std::size_t index = 0; index < 2 * count; ++index)
        stereo[index] = mix == Mix::Add ? stereo[index] + from[index] : from[index];
    m_returnedAt += count;
    if (m_returnedAt == total) {
        m_returned.clear();
        m_returnedAt = 0;
        m_position.store(m_returnedTo, std::memory_order_relaxed);
    } else {
        // Spreads the decoder frames evenly over the returned ones, as the two counts differ when
        // resampling. With 100 frames spanning 1000 to 1092, after 50 the position is 1000 + 50 *
        // 92 / 100 = 1046. Multiplying first keeps the integer division from giving 0.
        m_position.store(m_returnedFrom + static_cast<std::int64_t>(m_returnedAt) *
                                              (m_returnedTo - m_returnedFrom) /
                                              static_cast<std::int64_t>(total),
                         std::memory_order_relaxed);
    }
    return count;
}

std::size_t Voice::renderDecoded(float* stereo, std::size_t frames, Mix mix) {
    float* target = stereo;
    // Decoding overwrites its target, so frames to be added go through a buffer of their own.
    if (mix == Mix::Add) {
        m_mixBuffer.resize(2 * frames);
        target = m_mixBuffer.data();
    }
    std::size_t got = m_resampler ? resample(target, frames) : decode(target, frames);
    if (mix == Mix::Add)
        for (std::size_t index = 0; index < 2 * got; ++index)
            stereo[index] += target[index];
    if (m_resampler) {
        // Decoder frames read, less those still waiting for the resampler.
        auto waiting = static_cast<std::int64_t>(m_inputFrames);
        m_position.store(std::max<std::int64_t>(0, m_decoded - waiting), std::memory_order_relaxed);
    } else {
        m_position.store(m_decoded, std::memory_order_relaxed);
    }
    // A short count comes only from the end of the input, so it ends the voice, and later renders
    // return 0 until a seek, a later end or returned frames revive it.
    if (got < frames)
        m_finished.store(true, std::memory_order_relaxed);
    return got;
}

} // namespace mm::audio
