// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/SoakRun.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// SORVANTI_SOAK_HOURS asks for a long run (scripts/soak); without it two rounds, which take
// seconds.
soak::SoakOptions optionsFromEnvironment() {
    soak::SoakOptions options;
    if (const char* hours = std::getenv("SORVANTI_SOAK_HOURS"); hours && *hours) {
        options.audioHours = std::atof(hours);
        options.minRounds = 4;
        options.warmupRounds = 3;
    }
    if (const char* seed = std::getenv("SORVANTI_SOAK_SEED"); seed && *seed)
        options.seed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
    return options;
}

// The list played to its end round after round with the user acting in between: every song
// started is told exactly once that it ended (played through, or aborted when cut short), the
// timeline follows the songs, no device stays open, and memory stays flat.
TEST(Soak, PlaysTheListRoundAfterRoundWithoutLosingACompletionOrMemory) {
    auto options = optionsFromEnvironment();
    auto figures = soak::runSoak(options);
    std::cout << "soak: " << soak::describe(figures) << "\n";
    RecordProperty("figures", soak::describe(figures));
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(figures.rounds, options.minRounds);
    EXPECT_GE(figures.audioSeconds, options.audioHours * 3600);
    // Every kind of act happened, and so did every failing file.
    EXPECT_GT(figures.seeks, 0);
    EXPECT_GT(figures.pauses, 0);
    EXPECT_GT(figures.doubleClicks, 0);
    EXPECT_GT(figures.reloads, 0);
    EXPECT_GT(figures.failedOpens, 0u);
    // Memory held after the first rounds does not grow with more rounds (a little slack for
    // the allocators' own bookkeeping).
    EXPECT_LT(figures.atEnd.heapBytes - figures.afterWarmup.heapBytes, 64 << 10);
}

} // namespace
