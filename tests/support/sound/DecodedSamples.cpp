// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sound/DecodedSamples.h"

#include <cstddef>

namespace testing_support {

// Reads blocks of up to 4096 frames, two floats each, until the decoder returns zero. A last block
// of 100 frames adds just its first 200 floats.
std::vector<float> remainingSamples(mm::decode::AudioDecoder& decoder) {
    std::vector<float> samples;
    std::vector<float> block(2 * 4096);
    while (auto got = decoder.read(block.data(), 4096))
        samples.insert(samples.end(), block.begin(),
                       block.begin() + static_cast<std::ptrdiff_t>(2 * got));
    return samples;
}

} // namespace testing_support
