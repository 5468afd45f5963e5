// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

typedef struct SRC_STATE_tag SRC_STATE;

namespace mm::audio {

// Converts interleaved stereo float from one rate to another (libsamplerate, fastest sinc).
class Resampler {
public:
    Resampler(int fromRate, int toRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool valid() const { return m_state != nullptr; }

    struct Result {
        std::size_t used = 0;      // input frames taken
        std::size_t generated = 0; // output frames written
    };
    // With `lastInput` set the filter's tail comes out too; once nothing more is generated the
    // stream is drained.
    Result process(const float* input, std::size_t inputFrames, float* output,
                   std::size_t outputFrames, bool lastInput);
    // Forgets everything held, for a new position.
    void reset();

private:
    SRC_STATE* m_state = nullptr;
    double m_ratio;
};

} // namespace mm::audio
