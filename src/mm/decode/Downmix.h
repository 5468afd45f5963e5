// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

namespace mm::decode {

// Folds frames of any number of channels to stereo with the usual downmix coefficients: the front
// pair as it is, the centre and the surround channels at -3 dB into their side (the centre into
// both), the LFE left out; the result scaled so that no sum can exceed full scale.
class Downmix {
public:
    // `positions` holds libsndfile's SF_CHANNEL_MAP_* of each channel; empty for a file without a
    // channel mask, whose channels are then in the WAV order (L R C LFE BL BR SL SR).
    Downmix(int channels, const std::vector<int>& positions);

    void apply(const float* wide, float* stereo, std::size_t frames) const;

private:
    int m_channels;
    std::vector<float> m_left; // gain of each channel into the left output
    std::vector<float> m_right;
};

} // namespace mm::decode
