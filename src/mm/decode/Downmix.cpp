// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Downmix.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace mm::decode {
namespace {

// Folds many channels to two by a weighted sum whose weights are worked out once, at construction.
// Each channel's position gives a pair of gains, one for each side, and all of them are then
// scaled down together if a side could add up to more than 1. Applying the result only multiplies
// and adds, and changes no state. The constant is one over the square root of two, which halves a
// channel's power.
constexpr float kMinus3dB = 0.70710678f;

struct Gains {
    float left;
    float right;
};

Gains gainsFor(int position) {
    switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
        return {1.0f, 0.0f};
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
        return {0.0f, 1.0f};
    case SF_CHANNEL_MAP_MONO:
    case SF_CHANNEL_MAP_CENTER:
    case SF_CHANNEL_MAP_FRONT_CENTER:
        return {kMinus3dB, kMinus3dB};
    case SF_CHANNEL_MAP_LFE:
        return {0.0f, 0.0f};
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return {kMinus3dB, 0.0f};
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return {0.0f, kMinus3dB};
    default: // rear or top centre, ambisonic or unknown: half into each side
        return {0.5f, 0.5f};
    }
}

// The positions of a file without a channel mask, by its channel count.
std::vector<int> usualPositions(int channels) {
    switch (channels) {
    case 3:
        return {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER};
    case 4:
        return {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_REAR_LEFT,
                SF_CHANNEL_MAP_REAR_RIGHT};
    case 5:
        return {SF_CHANNEL_MAP_LEFT, SF_CHANNEL_MAP_RIGHT, SF_CHANNEL_MAP_CENTER,
                SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT};
    default: {
        // L R C LFE BL BR, then side pairs, then anything else in the middle.
        std::vector<int> positions = {SF_CHANNEL_MAP_LEFT,      SF_CHANNEL_MAP_RIGHT,
                                      SF_CHANNEL_MAP_CENTER,    SF_CHANNEL_MAP_LFE,
                                      SF_CHANNEL_MAP_REAR_LEFT, SF_CHANNEL_MAP_REAR_RIGHT,
                                      SF_CHANNEL_MAP_SIDE_LEFT, SF_CHANNEL_MAP_SIDE_RIGHT};
        // Cuts or pads the list to exactly one position per channel. Six channels keep the first
        // six entries; ten get two invalid ones, which gainsFor() sends half into each side.
        positions.resize(static_cast<std::size_t>(std::max(channels, 0)), SF_CHANNEL_MAP_INVALID);
        return positions;
    }
    }
}

} // namespace

Downmix::Downmix(int channels, const std::vector<int>& positions) : m_channels(channels) {
    // A list of the wrong length is treated like an empty one, so both gain lists end up with one
    // entry per channel, as apply() needs.
    const auto used = positions.size() == static_cast<std::size_t>(channels)
                          ? positions
                          : usualPositions(channels);
    float leftSum = 0;
    float rightSum = 0;
    for (int position : used) {
        auto gains = gainsFor(position);
        m_left.push_back(gains.left);
        m_right.push_back(gains.right);
        leftSum += gains.left;
        rightSum += gains.right;
    }
    // For the usual six channels each side sums to 1 + 0.707 + 0.707 = 2.414, so the front gain
    // becomes 0.414 and the centre and rear gains 0.293. Both sides share one divisor to keep
    // their balance. The floor of 1 means quiet layouts are not amplified, and a layout with only
    // an LFE does not divide by zero.
    const float largest = std::max({leftSum, rightSum, 1.0f});
    for (auto& gain : m_left)
        gain /= largest;
    for (auto& gain : m_right)
        gain /= largest;
}

void Downmix::apply(const float* wide, float* stereo, std::size_t frames) const {
    const auto channels = static_cast<std::size_t>(m_channels);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        // A wide frame takes one float per channel, a stereo frame two, so the two buffers advance
        // at different strides.
        const float* source = wide + frame * channels;
        float left = 0;
        float right = 0;
        for (std::size_t channel = 0; channel < channels; ++channel) {
            left += m_left[channel] * source[channel];
            right += m_right[channel] * source[channel];
        }
        stereo[2 * frame] = left;
        stereo[2 * frame + 1] = right;
    }
}

} // namespace mm::decode
