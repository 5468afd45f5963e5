// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/decode/AudioDecoder.h"

#include <vector>

namespace testing_support {

// Every sample the decoder gives from where it is to its end, stereo interleaved.
std::vector<float> remainingSamples(mm::decode::AudioDecoder& decoder);

} // namespace testing_support
