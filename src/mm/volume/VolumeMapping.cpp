// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/VolumeMapping.h"

#include <algorithm>

namespace mm::volume {
namespace {

// Converts between 16-bit volume words and a mixer's raw levels by linear scaling with rounding.
// The packed forms hold the left channel in the low word and the right in the high word.
constexpr std::int64_t kWordSteps = 0xFFFF;

std::int64_t span(MixerRange range) {
    // Widened before subtracting, so the difference cannot overflow where long has 32 bits.
    return static_cast<std::int64_t>(range.maximum) - range.minimum;
}

// Rounds numerator / denominator to the nearest integer, halves up; both are non-negative.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    return (numerator + denominator / 2) / denominator;
}

} // namespace

long toMixerLevel(std::uint16_t word, MixerRange range) {
    if (span(range) <= 0)
        return range.minimum;
    // With range 0 to 31, word 32768 gives level 16. Back again, level 16 gives 33825, so a round
    // trip need not return the same word.
    return static_cast<long>(range.minimum + roundedQuotient(word * span(range), kWordSteps));
}

std::uint16_t fromMixerLevel(long level, MixerRange range) {
    // A control with one level only is as loud as it gets.
    if (span(range) <= 0)
        return 0xFFFF;
    // Keeps the result within 0 to 0xFFFF, so the narrowing cast loses nothing.
    auto clamped = std::clamp(level, range.minimum, range.maximum);
    auto offset = static_cast<std::int64_t>(clamped) - range.minimum;
    return static_cast<std::uint16_t>(roundedQuotient(offset * kWordSteps, span(range)));
}

MixerLevels toMixerLevels(std::uint32_t packed, MixerRange range, MixerChannels channels) {
    auto left = static_cast<std::uint16_t>(packed & 0xFFFFu);
    auto right = static_cast<std::uint16_t>(packed >> 16);
    if (channels == MixerChannels::Mono) {
        // The louder side sets the single level, so turning one side down to zero does not silence
        // a mono control.
        long level = toMixerLevel(std::max(left, right), range);
        return {level, level};
    }
    return {toMixerLevel(left, range), toMixerLevel(right, range)};
}

std::uint32_t fromMixerLevels(const MixerLevels& levels, MixerRange range) {
    return static_cast<std::uint32_t>(fromMixerLevel(levels.right, range)) << 16 |
           fromMixerLevel(levels.left, range);
}

} // namespace mm::volume
