// SPDX-License-Identifier: GPL-3.0-or-later
// The balance trackbars, the "/" button and the ways out of the player, on the headless window
// system with a recording wave-out device.

#include "dialog/balance/VolumeWords.h"
#include "res/Resources.h"
#include "support/headless/DialogHarness.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using testing_support::DialogHarness;
using testing_support::Host;

// Follows the packed device volume, left in the low word and right in the high word, from start-up
// to the end of the dialog. Steps drag trackbars, press "/" or leave the player, while the harness
// records each attempted write and logs it beside MCI calls, boxes and the dialog's end. The
// trackbar positions are the player's own balance, and a paint writes them to the device; "/"
// writes to the device without moving them. Much of what is checked here rests on that difference.
// The two words differ in this start-up value, so swapped sides show up.
constexpr std::uint32_t kStartup = 0x12345678;

// Rebuilds the log's line for a volume write, so digits, case and padding must match it exactly.
// In these tests result 0 is an accepted write and 1 a refused one. The longest line has 35
// characters and fits the buffer.
std::string volumeLine(std::uint32_t packed, unsigned result = 0) {
    char line[48];
    std::snprintf(line, sizeof line, "volume set 0x%08X -> %u", packed, result);
    return line;
}

// Returns a value that no test here expects when nothing was written, so a missing write fails the
// comparison instead of reading from an empty list.
std::uint32_t lastWrite(const DialogHarness& harness) {
    const auto& writes = harness.volume.writes();
    return writes.empty() ? 0xDEADBEEFu : writes.back();
}

class StartupPlacement : public testing::TestWithParam<std::uint32_t> {};

TEST_P(StartupPlacement, TrackbarsStandOnTheirOwnWordOfTheDeviceVolume) {
    const std::uint32_t startup = GetParam();
    DialogHarness harness(startup);
    // -1 lies outside the trackbar range, so a step that did not run cannot pass for a position of
    // 0.
    int leftPosition = -1;
    int rightPosition = -1;
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        leftPosition = host.control(res::IDC_LEFT_VOLUME).trackbar.position;
        rightPosition = host.control(res::IDC_RIGHT_VOLUME).trackbar.position;
        EXPECT_EQ(host.control(res::IDC_LEFT_VOLUME).trackbar.maximum, 65535);
        EXPECT_EQ(host.control(res::IDC_RIGHT_VOLUME).trackbar.minimum, 0);
    }});
    // For 0x0000FFFF this expects 65535 on the left and 0 on the right.
    EXPECT_EQ(leftPosition, static_cast<int>(startup & 0xFFFF));
    EXPECT_EQ(rightPosition, static_cast<int>(startup >> 16));
    EXPECT_EQ(g_wStartupLeft, startup & 0xFFFF);
    EXPECT_EQ(g_wStartupRight, startup >> 16);
    // Whatever the first paints wrote, it was the start-up volume again.
    for (auto written : harness.volume.writes())
        EXPECT_EQ(written, startup);
}

INSTANTIATE_TEST_SUITE_P(Volumes, StartupPlacement,
                         testing::Values(0x12345678u, 0x0000FFFFu, 0xFFFF0000u, 0x00000000u,
                                         0xFFFFFFFFu, 0x00010002u));

// Exactly two writes, one for the first paint of each trackbar, and each carries both halves.
TEST(Balance, FirstPaintAppliesTheStartupVolumeAgain) {
    DialogHarness harness(kStartup);
    harness.runPlayer({[](Host&, CPlayerDialog&) {}});
    EXPECT_EQ(harness.volume.writes(), (std::vector<std::uint32_t>{kStartup, kStartup}));
}

TEST(Balance, UnreadableDeviceStartsAtFullVolumeAndRestoresFullVolume) {
    // The device really holds silence, so the full positions seen below can come only from the
    // fallback for a failed read.
    DialogHarness harness(0x00000000);
    harness.volume.setFailReads(true);
    int leftPosition = -1;
    int rightPosition = -1;
    harness.runPlayer({
        [&](Host& host, CPlayerDialog&) {
            leftPosition = host.control(res::IDC_LEFT_VOLUME).trackbar.position;
            rightPosition = host.control(res::IDC_RIGHT_VOLUME).trackbar.position;
            // Moves the device away from full volume, so that the close box has something to
            // restore.
            host.drag(res::IDC_LEFT_VOLUME, 100);
        },
        [](Host& host, CPlayerDialog&) { host.clickCloseBox(); },
    });
    EXPECT_EQ(leftPosition, 65535);
    EXPECT_EQ(rightPosition, 65535);
    EXPECT_EQ(harness.volume.value(), 0xFFFFFFFFu);
}

// One drag and its outcome. The rows build on each other: each applied value keeps the other half
// from the row before, so reordering them changes the expected numbers.
struct Move {
    const char* name;
    int trackbar;
    int position;
    std::uint32_t applied; // the device volume after the move
};

// From the start-up volume 0x12345678, one after another.
const Move kMoves[] = {
    {"left down", res::IDC_LEFT_VOLUME, 0x1111, 0x12341111},
    {"right up", res::IDC_RIGHT_VOLUME, 0xEEEE, 0xEEEE1111},
    {"left to silent", res::IDC_LEFT_VOLUME, 0, 0xEEEE0000},
    {"right past the end is kept in range", res::IDC_RIGHT_VOLUME, 70000, 0xFFFF0000},
    {"left to full", res::IDC_LEFT_VOLUME, 65535, 0xFFFFFFFF},
    {"right to silent", res::IDC_RIGHT_VOLUME, 0, 0x0000FFFF},
};

TEST(Balance, MovingOneTrackbarChangesOnlyItsHalf) {
    DialogHarness harness(kStartup);
    std::vector<DialogHarness::Step> steps;
    for (const auto& move : kMoves) {
        // The row is captured by value, since the steps run only after this loop has finished.
        steps.push_back([&harness, move](Host& host, CPlayerDialog&) {
            // The first row puts 0x1111 in the low word and leaves 0x1234, giving 0x12341111. A
            // position of 70000 is held at 65535, which is 0xFFFF.
            host.drag(move.trackbar, move.position);
            EXPECT_EQ(lastWrite(harness), move.applied) << move.name;
            EXPECT_EQ(g_wCurrentLeft, move.applied & 0xFFFF) << move.name;
            EXPECT_EQ(g_wCurrentRight, move.applied >> 16) << move.name;
            // Letting go applies the same volume once more.
            auto count = harness.volume.writes().size();
            host.release(move.trackbar);
            EXPECT_EQ(harness.volume.writes().size(), count + 1) << move.name;
            EXPECT_EQ(lastWrite(harness), move.applied) << move.name;
        });
    }
    harness.runPlayer(steps);
    // The start-up pair must survive the moves unchanged, because it is what the restoring ways
    // out write back.
    EXPECT_EQ(g_wStartupLeft, 0x5678);
    EXPECT_EQ(g_wStartupRight, 0x1234);
}

// A drag paints even where the thumb stays, and the paint writes the trackbars' balance: also
// after "/", which left the device elsewhere.
TEST(Balance, ADragToWhereTheTrackbarStandsWritesTheVolume) {
    struct Row {
        const char* name;
        bool slashFirst;
        int trackbar;
        int position; // where that trackbar stands
    };
    const Row rows[] = {{"left, as it starts", false, res::IDC_LEFT_VOLUME, 0x5678},
                        {"right, as it starts", false, res::IDC_RIGHT_VOLUME, 0x1234},
                        {"left, after the slash", true, res::IDC_LEFT_VOLUME, 0x5678}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DialogHarness harness(kStartup);
        harness.runPlayer({[&](Host& host, CPlayerDialog&) {
            if (row.slashFirst) {
                host.click(res::IDC_SLASH);
                // The device now holds left full and right silent, while the trackbars still stand
                // at the start-up balance.
                ASSERT_EQ(lastWrite(harness), 0x0000FFFFu);
            }
            // If the thumb stood elsewhere, the drag would be a real move and the row would not
            // test what it is meant to.
            ASSERT_EQ(host.control(row.trackbar).trackbar.position, row.position);
            auto count = harness.volume.writes().size();
            host.drag(row.trackbar, row.position);
            EXPECT_EQ(harness.volume.writes().size(), count + 1);
            EXPECT_EQ(lastWrite(harness), kStartup);
        }});
    }
}

TEST(Balance, SlashSetsLeftFullRightSilentUntilTheNextRepaint) {
    DialogHarness harness(kStartup);
    harness.runPlayer({
        [](Host& host, CPlayerDialog&) { host.drag(res::IDC_RIGHT_VOLUME, 0x2222); },
        [&](Host& host, CPlayerDialog&) {
            // The button writes straight to the device: neither the trackbars nor the current left
            // and right values follow.
            host.click(res::IDC_SLASH);
            EXPECT_EQ(lastWrite(harness), 0x0000FFFFu);
            EXPECT_EQ(host.control(res::IDC_LEFT_VOLUME).trackbar.position, 0x5678);
            EXPECT_EQ(host.control(res::IDC_RIGHT_VOLUME).trackbar.position, 0x2222);
            EXPECT_EQ(g_wCurrentLeft, 0x5678);
            EXPECT_EQ(g_wCurrentRight, 0x2222);
        },
        [&](Host& host, CPlayerDialog&) {
            // The paint builds the volume from the trackbars again, 0x2222 high and 0x5678 low,
            // and so undoes the button.
            host.paintAll();
            EXPECT_EQ(lastWrite(harness), 0x22225678u);
        },
    });
}

// The name means what is left behind on the device, not the left side. LastApplied is whatever was
// written last, here the 0x0000FFFF of the "/" button.
enum class Left { StartupVolume, LastApplied };

struct WayOut {
    const char* name;
    std::function<void(Host&)> act;
    int result;
    Left volume;
};

void PrintTo(const WayOut& way, std::ostream* out) {
    *out << way.name;
}

class WaysOut : public testing::TestWithParam<WayOut> {};

// Before leaving, the user moves the left trackbar and then presses "/", so the device holds
// neither the start-up volume nor the trackbars' balance.
TEST_P(WaysOut, LeaveTheVolumeTheirWay) {
    const auto& way = GetParam();
    DialogHarness harness(kStartup);
    int result = harness.runPlayer({
        [](Host& host, CPlayerDialog&) { host.drag(res::IDC_LEFT_VOLUME, 0x4444); },
        [](Host& host, CPlayerDialog&) { host.click(res::IDC_SLASH); },
        [&](Host& host, CPlayerDialog&) { way.act(host); },
    });
    EXPECT_EQ(result, way.result);
    std::uint32_t expected = way.volume == Left::StartupVolume ? kStartup : 0x0000FFFFu;
    EXPECT_EQ(harness.volume.value(), expected);

    // The MCI device is stopped and closed before the start-up volume goes back, and nothing is
    // written once the dialog has ended.
    auto lines = harness.log.all();
    // Gives the index of a line's first occurrence, or the number of lines when it is absent. An
    // absent line therefore counts as later than any real one, and the "less than" checks below
    // fail for it.
    auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    auto ended = at(way.result == ui::IDOK ? "ended IDOK" : "ended IDCANCEL");
    ASSERT_LT(ended, static_cast<long>(lines.size()));
    auto slash = at(volumeLine(0x0000FFFF));
    if (way.volume == Left::StartupVolume) {
        // The search starts at the "/" write because the first paints already logged the same
        // start-up volume; from the beginning it would find those instead of the restore.
        auto restore =
            std::find(lines.begin() + slash, lines.end(), volumeLine(kStartup)) - lines.begin();
        EXPECT_LT(restore, ended);
        EXPECT_LT(at("mci \"close WaveFile\" -> 0"), restore);
    } else {
        // Looks for any volume write after the one from "/"; a find at position 0 means the line
        // starts with that text.
        EXPECT_EQ(
            std::count_if(lines.begin() + slash + 1, lines.end(),
                          [](const std::string& line) { return line.rfind("volume set", 0) == 0; }),
            0);
    }
    for (const auto& line : harness.eventsAfterEnd())
        EXPECT_NE(line.rfind("volume", 0), 0u) << line;
}

// The ways out split by what they do to the volume. The restore button, the close box and the
// system menu put the start-up volume back; the keep button, Escape and Enter leave the device
// alone. Enter is the one that ends with IDOK. The 0x2 added to SC_CLOSE sits in the low four
// bits, which must not affect the command.
INSTANTIATE_TEST_SUITE_P(
    Player, WaysOut,
    testing::Values(
        WayOut{"RestoreButton", [](Host& host) { host.click(res::IDC_QUIT_RESTORE_BALANCE); },
               ui::IDCANCEL, Left::StartupVolume},
        WayOut{"CloseBox", [](Host& host) { host.clickCloseBox(); }, ui::IDCANCEL,
               Left::StartupVolume},
        WayOut{"SystemMenuClose", [](Host& host) { host.sysCommand(ui::SC_CLOSE | 0x2); },
               ui::IDCANCEL, Left::StartupVolume},
        WayOut{"KeepButton", [](Host& host) { host.click(res::IDC_QUIT_KEEP_BALANCE); },
               ui::IDCANCEL, Left::LastApplied},
        WayOut{"Escape", [](Host& host) { host.press(ui::headless::Key::Escape); }, ui::IDCANCEL,
               Left::LastApplied},
        WayOut{"EnterInAnEdit",
               [](Host& host) { host.press(ui::headless::Key::Enter, res::IDC_SONG_NAME); },
               ui::IDOK, Left::LastApplied}),
    [](const testing::TestParamInfo<WayOut>& row) { return std::string(row.param.name); });

TEST(Balance, RefusingDeviceShowsTheBoxForEveryWriteAndStillCloses) {
    DialogHarness harness(kStartup);
    // Writes are refused but still recorded, so the attempts can be compared below.
    harness.volume.setFailWrites(true);
    int result = harness.runPlayer({
        [](Host& host, CPlayerDialog&) { host.drag(res::IDC_LEFT_VOLUME, 0x1111); },
        [](Host& host, CPlayerDialog&) { host.drag(res::IDC_RIGHT_VOLUME, 0x2222); },
        [](Host& host, CPlayerDialog&) { host.click(res::IDC_SLASH); },
        [](Host& host, CPlayerDialog&) { host.clickCloseBox(); },
    });
    EXPECT_EQ(result, ui::IDCANCEL);
    // Two first paints, two drags, "/", the restore: each refused, each answered by a box.
    const std::vector<std::uint32_t> attempted{kStartup,   kStartup,   0x12341111,
                                               0x22221111, 0x0000FFFF, kStartup};
    EXPECT_EQ(harness.volume.writes(), attempted);
    // The device keeps its old value, as none of the writes took effect.
    EXPECT_EQ(harness.volume.value(), kStartup);
    const auto& boxes = harness.windows.boxes();
    // Each attempt must have its own box, so one message for several failures would not pass.
    ASSERT_EQ(boxes.size(), attempted.size());
    for (const auto& box : boxes) {
        EXPECT_EQ(box.request.text, "wave_out set volume error");
        EXPECT_EQ(box.request.caption, "sorvanti");
        EXPECT_EQ(box.request.buttons, ui::MessageBoxButtons::Ok);
    }
    EXPECT_TRUE(harness.log.contains(volumeLine(kStartup, 1)));
    EXPECT_TRUE(harness.log.contains("box \"sorvanti\" \"wave_out set volume error\" ok"));
    EXPECT_TRUE(harness.log.contains("ended IDCANCEL"));
}

} // namespace
