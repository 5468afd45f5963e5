// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/Resampler.h"

#include <samplerate.h>

namespace mm::audio {

// Keeps one libsamplerate stereo stream whose filter history carries over between process() calls,
// so consecutive blocks join without a seam until reset() clears it. The ratio is output over
// input: 22050 to 44100 gives 2.0.
Resampler::Resampler(int fromRate, int toRate) : m_ratio(static_cast<double>(toRate) / fromRate) {
    int error = 0;
    m_state = src_new(SRC_SINC_FASTEST, 2, &error);
}

Resampler::~Resampler() {
    if (m_state)
        src_delete(m_state);
}

Resampler::Result Resampler::process(const float* input, std::size_t inputFrames, float* output,
                                     std::size_t outputFrames, bool lastInput) {
    SRC_DATA data{};
    data.data_in = input;
    data.input_frames = static_cast<long>(inputFrames);
    data.data_out = output;
    data.output_frames = static_cast<long>(outputFrames);
    data.end_of_input = lastInput ? 1 : 0;
    data.src_ratio = m_ratio;
    if (src_process(m_state, &data) != 0)
        return {inputFrames, 0}; // a broken filter ends the stream rather than spinning
    // Either count may be less than was offered, so the caller has to offer the input beyond
    // `used` again.
    return {static_cast<std::size_t>(data.input_frames_used),
            static_cast<std::size_t>(data.output_frames_gen)};
}

void Resampler::reset() {
    src_reset(m_state);
}

} // namespace mm::audio
