// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/TrackbarState.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules that keep a trackbar's thumb and range together. The table of these cases sets
// a range and then a position and looks at where the thumb ends up. The tests after it look at
// what the setters return, which is true only when the thumb moved.
struct ClampCase {
    int minimum;
    int maximum;
    int requested;
    int expected;
};

void PrintTo(const ClampCase& row, std::ostream* out) {
    *out << row.minimum << " to " << row.maximum << ", set " << row.requested;
}

class TrackbarClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(TrackbarClamp, PositionIsKeptInsideTheRange) {
    auto [minimum, maximum, requested, expected] = GetParam();
    ui::TrackbarState trackbar;
    // The range has to come first: a new trackbar ends at 100, so a position of 200 set before the
    // maximum of 395 would be cut to 100.
    trackbar.setMinimum(minimum);
    trackbar.setMaximum(maximum);
    trackbar.setPosition(requested);
    EXPECT_EQ(trackbar.position, expected);
}

// With 1 to 0 the maximum has the last word: -3 is raised to 1 and then cut to 0. std::clamp does
// not allow such bounds.
INSTANTIATE_TEST_SUITE_P(Cases, TrackbarClamp,
                         testing::Values(ClampCase{1, 395, 200, 200}, ClampCase{1, 395, 0, 1},
                                         ClampCase{1, 395, 396, 395}, ClampCase{1, 395, -7, 1},
                                         ClampCase{0, 65535, 65535, 65535},
                                         // An empty list leaves the minimum above the maximum:
                                         // the thumb then sits at the maximum.
                                         ClampCase{1, 0, 5, 0}, ClampCase{1, 0, -3, 0}));

TEST(TrackbarState, DefaultRangeIsZeroToHundred) {
    ui::TrackbarState trackbar;
    EXPECT_EQ(trackbar.minimum, 0);
    EXPECT_EQ(trackbar.maximum, 100);
    EXPECT_EQ(trackbar.position, 0);
}

TEST(TrackbarState, NewRangePullsTheThumbAndReportsTheMove) {
    ui::TrackbarState trackbar;
    trackbar.setPosition(50);
    // The thumb at 50 fits under 60 and stays, while a maximum of 40 pulls it down.
    EXPECT_FALSE(trackbar.setMaximum(60));
    EXPECT_TRUE(trackbar.setMaximum(40));
    EXPECT_EQ(trackbar.position, 40);
    // Each end pulls the thumb only its own way, as the platform control does.
    EXPECT_TRUE(trackbar.setMinimum(45));
    // The maximum is still 40, so the thumb now stands above it.
    EXPECT_EQ(trackbar.position, 45);
    EXPECT_FALSE(trackbar.setMinimum(10));
    EXPECT_EQ(trackbar.position, 45);
}

TEST(TrackbarState, SettingTheSamePositionIsNoMove) {
    ui::TrackbarState trackbar;
    trackbar.setPosition(30);
    EXPECT_FALSE(trackbar.setPosition(30));
    EXPECT_TRUE(trackbar.setPosition(31));
    EXPECT_TRUE(trackbar.setPosition(500)); // clamped to 100 ...
    EXPECT_EQ(trackbar.position, 100);
    EXPECT_FALSE(trackbar.setPosition(101)); // ... which is no move the second time
}

} // namespace
