// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted driver's account shows every packed volume the player writes, with its result.

#include "support/drive/DriveRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::runDrive;

// The driver's account, after checking that the run ended well.
std::vector<std::string> runDriver(const std::vector<std::string>& environment,
                                   const std::string& script) {
    auto run = runDrive(script, {}, environment);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one. The driver's error output is shown on failure.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.out;
}

// The volume writes and the boxes, in order.
std::vector<std::string> volumeEvents(const std::vector<std::string>& lines) {
    std::vector<std::string> events;
    for (const auto& line : lines) {
        // Compares only the start of each line and keeps the original order, so a box stays right
        // behind the write that caused it.
        if (line.rfind("volume set", 0) == 0 || line.rfind("box ", 0) == 0 ||
            line.rfind("ended", 0) == 0)
            events.push_back(line);
    }
    return events;
}

// 4369 is 0x1111. Control 1020 is the left trackbar and 1019 the "/" button, as the writes
// expected below show.
const char* kScript = "drag 1020 4369\n"
                      "click 1019\n"
                      "close\n";

TEST(DriverVolume, AccountShowsEveryPackedWrite) {
    // Stops here with a hint when the driver program has not been built, instead of failing later
    // on an empty account.
    ASSERT_TRUE(fs::exists(SORVANTI_DRIVE)) << "build sorvanti-drive first";
    auto events = volumeEvents(runDriver({"SORVANTI_DRIVE_VOLUME=0x12345678"}, kScript));
    // Two first paints, the drag, the "/" button, then the restore on closing.
    const std::vector<std::string> expected{
        "volume set 0x12345678 -> 0", "volume set 0x12345678 -> 0", "volume set 0x12341111 -> 0",
        "volume set 0x0000FFFF -> 0", "volume set 0x12345678 -> 0", "ended IDCANCEL",
    };
    EXPECT_EQ(events, expected);
}

TEST(DriverVolume, RefusedWritesShowTheirResultAndTheBox) {
    ASSERT_TRUE(fs::exists(SORVANTI_DRIVE)) << "build sorvanti-drive first";
    auto events =
        volumeEvents(runDriver({"SORVANTI_DRIVE_VOLUME=0x12345678", "SORVANTI_DRIVE_VOLUME_FAIL=1"},
                               "click 1019\nclose\n"));
    const std::string box = "box \"sorvanti\" \"wave_out set volume error\" ok";
    // Without a drag there are four writes: two first paints, "/" and the restore. Each is refused
    // with result 1 and followed by its box, and the dialog still ends.
    const std::vector<std::string> expected{
        "volume set 0x12345678 -> 1",
        box,
        "volume set 0x12345678 -> 1",
        box,
        "volume set 0x0000FFFF -> 1",
        box,
        "volume set 0x12345678 -> 1",
        box,
        "ended IDCANCEL",
    };
    EXPECT_EQ(events, expected);
}

} // namespace
