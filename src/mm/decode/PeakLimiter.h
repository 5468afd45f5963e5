// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace mm::decode {

// Keeps stereo frames below a ceiling: the gain drops at once to what the loudest frame allows and
// comes back over the release time. A synthesizer's peaks depend on how many notes sound at once,
// which no fixed gain can foresee for every song.
class PeakLimiter {
public:
    PeakLimiter(int rate, float ceiling, double releaseSeconds);

    void process(float* stereo, std::size_t frames);
    // Full gain again, as at the start of a song.
    void reset() { m_gain = 1.0f; }

private:
    float m_ceiling;
    float m_recovery; // the share of the way back to full gain made each frame
    float m_gain = 1.0f;
};

} // namespace mm::decode
