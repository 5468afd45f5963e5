// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/VolumeMapping.h"

#include <gtest/gtest.h>

namespace mm::volume {

// GoogleTest finds this printer by argument-dependent lookup, so it has to live in the namespace
// of MixerRange. Moved into the unnamed namespace below, it would no longer be picked up when a
// parameterised case is reported.
void PrintTo(const MixerRange& range, std::ostream* out) {
    *out << range.minimum << " to " << range.maximum;
}

} // namespace mm::volume

namespace {

using mm::volume::fromMixerLevel;
using mm::volume::fromMixerLevels;
using mm::volume::MixerChannels;
using mm::volume::MixerLevels;
using mm::volume::MixerRange;
using mm::volume::toMixerLevel;
using mm::volume::toMixerLevels;

class Ranges : public testing::TestWithParam<MixerRange> {};

TEST_P(Ranges, EndsMeetEndsAndLevelsRiseWithTheWord) {
    auto range = GetParam();
    EXPECT_EQ(toMixerLevel(0, range), range.minimum);
    EXPECT_EQ(toMixerLevel(0xFFFF, range), range.maximum);
    EXPECT_EQ(fromMixerLevel(range.minimum, range), 0);
    EXPECT_EQ(fromMixerLevel(range.maximum, range), 0xFFFF);
    long previous = range.minimum;
    // The counter is wider than the 16-bit word on purpose: a std::uint16_t would wrap from 0xFFFF
    // to 0 and the loop would never end.
    for (unsigned word = 0; word <= 0xFFFF; ++word) {
        long level = toMixerLevel(static_cast<std::uint16_t>(word), range);
        ASSERT_GE(level, previous) << word;
        ASSERT_LE(level, range.maximum) << word;
        previous = level;
    }
}

TEST_P(Ranges, RoundTripsLoseNothingTheCoarserSideCanHold) {
    auto range = GetParam();
    // Widened before the subtraction, so that a range close to the full width of long cannot
    // overflow.
    auto span = static_cast<long long>(range.maximum) - range.minimum;
    // With few levels many words share one level, so only the trip level, word, level can be
    // exact. A span of exactly 0xFFFF enters both branches, because words and levels then pair up
    // one to one.
    if (span <= 0xFFFF) {
        // Every level of the control comes back as itself through a word.
        for (long level = range.minimum; level <= range.maximum; ++level)
            ASSERT_EQ(toMixerLevel(fromMixerLevel(level, range), range), level) << level;
    }
    if (span >= 0xFFFF) {
        // Every word comes back as itself through a level.
        for (unsigned word = 0; word <= 0xFFFF; ++word) {
            auto exact = static_cast<std::uint16_t>(word);
            ASSERT_EQ(fromMixerLevel(toMixerLevel(exact, range), range), exact) << word;
        }
    }
}

// The spans run from 1 to 1000005, with 65535 and 65536 on either side of the point where words
// become the coarser side. Three ranges start below zero, so a mapping that forgot the minimum
// would fail.
INSTANTIATE_TEST_SUITE_P(Mixers, Ranges,
                         testing::Values(MixerRange{0, 1}, MixerRange{0, 31}, MixerRange{0, 87},
                                         MixerRange{0, 255}, MixerRange{-64, 0},
                                         MixerRange{-10239, 400}, MixerRange{0, 65535},
                                         MixerRange{0, 65536}, MixerRange{-5, 1000000}));

TEST(VolumeMapping, RoundsToTheNearestStep) {
    // 0x8000 of 0xFFFF is just over one half: 50.0008 of 100 steps rounds to 50, and with a single
    // step 0.500008 rounds up to 1 while 0x7FFF, at 0.499992, stays at 0.
    EXPECT_EQ(toMixerLevel(0x8000, {0, 100}), 50);
    EXPECT_EQ(toMixerLevel(0x7FFF, {0, 1}), 0);
    EXPECT_EQ(toMixerLevel(0x8000, {0, 1}), 1);
    EXPECT_EQ(toMixerLevel(0x8000, {-100, 0}), -50);
    // Half of 0xFFFF is 32767.5, and the tie goes up to 32768, which is 0x8000.
    EXPECT_EQ(fromMixerLevel(50, {0, 100}), 0x8000);
    EXPECT_EQ(fromMixerLevel(1, {0, 3}), 0x5555);
}

TEST(VolumeMapping, LevelsOutsideTheRangeAndOneLevelControls) {
    // Levels beyond either end are clamped, not wrapped into the 16-bit word.
    EXPECT_EQ(fromMixerLevel(-3, {0, 87}), 0);
    EXPECT_EQ(fromMixerLevel(90, {0, 87}), 0xFFFF);
    // A control with one level has a span of zero, so there is nothing to divide by: each word
    // gives that level, and the level reads back as full volume.
    EXPECT_EQ(toMixerLevel(0x1234, {7, 7}), 7);
    EXPECT_EQ(fromMixerLevel(7, {7, 7}), 0xFFFF);
}

TEST(VolumeMapping, StereoKeepsLeftLowRightHighAndMonoTakesTheLouder) {
    MixerRange range{0, 0xFFFF};
    EXPECT_EQ(toMixerLevels(0x12345678, range, MixerChannels::Stereo),
              (MixerLevels{0x5678, 0x1234}));
    // Both fields get the louder half, here 0x5678 over 0x1234. The next two lines put the sound
    // on one side at a time, so taking a fixed side would fail one of them.
    EXPECT_EQ(toMixerLevels(0x12345678, range, MixerChannels::Mono), (MixerLevels{0x5678, 0x5678}));
    EXPECT_EQ(toMixerLevels(0x0000FFFF, {0, 87}, MixerChannels::Mono), (MixerLevels{87, 87}));
    EXPECT_EQ(toMixerLevels(0xFFFF0000, {0, 87}, MixerChannels::Mono), (MixerLevels{87, 87}));
    EXPECT_EQ(fromMixerLevels({0x5678, 0x1234}, range), 0x12345678u);
    EXPECT_EQ(fromMixerLevels({87, 0}, {0, 87}), 0x0000FFFFu);
}

} // namespace
