// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/Resampler.h"
#include "mm/decode/AudioDecoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace mm::audio {

// One decoder as the engine plays it: converted to stereo at the output rate, and stopped at an
// end frame. The owner (a device) changes it only while the engine does not play it; the engine
// renders it only while it plays.
class Voice {
public:
    Voice(decode::AudioDecoder& decoder, int outputRate);

    // Owner, while not playing.
    void seek(std::int64_t frame);
    void setEndFrame(std::int64_t frame);
    // Engine, while not playing: frames it rendered that were never played come back, to be
    // rendered again first; `position` is the voice's frame at the first of them. A seek or a
    // new end frame forgets them.
    void giveBack(std::vector<float> stereo, std::int64_t position);
    std::int64_t endFrame() const { return m_endFrame; }
    decode::AudioDecoder& decoder() { return m_decoder; }

    // Any thread: the decoder frame that the next rendered output frame comes from.
    std::int64_t position() const { return m_position.load(std::memory_order_relaxed); }
    bool atEnd() const { return m_finished.load(std::memory_order_relaxed); }

    // Engine, while playing. Writes up to `frames` frames (adding them to what is there when
    // `mix` is set); returns how many, fewer only when the voice has ended.
    enum class Mix { Replace, Add };
    std::size_t render(float* stereo, std::size_t frames, Mix mix);

private:
    std::size_t renderDecoded(float* stereo, std::size_t frames, Mix mix);
    std::size_t replay(float* stereo, std::size_t frames, Mix mix);
    std::size_t decode(float* stereo, std::size_t frames);
    std::size_t resample(float* stereo, std::size_t frames);
    void restartResampler();

    decode::AudioDecoder& m_decoder;
    std::unique_ptr<Resampler> m_resampler; // only when the rates differ
    std::atomic<std::int64_t> m_position{0};
    std::atomic<bool> m_finished{false};
    std::int64_t m_endFrame;
    std::int64_t m_decoded = 0;   // decoder frames read (ahead of m_position while resampling)
    std::vector<float> m_scratch; // mono frames
    // Decoded frames on their way to the resampler.
    std::vector<float> m_input;
    std::size_t m_inputStart = 0;
    std::size_t m_inputFrames = 0;
    bool m_inputEnded = false;
    std::vector<float> m_mixBuffer;
    // Frames given back, and the voice's frames they span.
    std::vector<float> m_returned;
    std::size_t m_returnedAt = 0;
    std::int64_t m_returnedFrom = 0;
    std::int64_t m_returnedTo = 0;
};

} // namespace mm::audio
