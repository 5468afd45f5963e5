// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace mm::decode {

// Scales both channels of a frame by one gain, which keeps their balance, and carries that gain in
// m_gain from one process call to the next.
PeakLimiter::PeakLimiter(int rate, float ceiling, double releaseSeconds)
    : m_ceiling(ceiling),
      m_recovery(static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * rate)))) {}

void PeakLimiter::process(float* stereo, std::size_t frames) {
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float& left = stereo[2 * frame];
        float& right = stereo[2 * frame + 1];
        const float peak = std::max(std::abs(left), std::abs(right));
        const float allowed = peak > m_ceiling ? m_ceiling / peak : 1.0f;
        // With a ceiling of 0.9, a peak of 1.8 gives 0.5 at once.
        m_gain = std::min(allowed, m_gain + (1.0f - m_gain) * m_recovery);
        left *= m_gain;
        right *= m_gain;
    }
}

} // namespace mm::decode
