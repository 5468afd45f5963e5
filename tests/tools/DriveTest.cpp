// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drive/DriveRunner.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::Contains;
using testing_support::runDrive;

// Counts the lines that begin with the prefix. rfind with position 0 can match only at the start
// of a line, so the same words further inside do not count.
std::size_t countStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](auto& line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(Drive, ShowPrintsTheStartupStateOfAllControls) {
    // The script does not end the dialog, so a last account follows the one that show prints, and
    // the control lines come twice.
    auto run = runDrive("show\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ASSERT_GE(run.out.size(), 26u);
    EXPECT_EQ(countStartingWith(run.out, "control "), 2u * 24u) << "show and the last account";
    // The 24 controls come in the order of their ids, so line n belongs to control 1000 + n; the
    // timer and the fields follow at 24 and 25.
    EXPECT_EQ(run.out[0], "control 1000 button \"PAUSE\" disabled");
    EXPECT_EQ(run.out[1], "control 1001 button \"&PLAY\" disabled");
    EXPECT_EQ(run.out[2], "control 1002 edit \"\" enabled");
    EXPECT_EQ(run.out[9], "control 1009 listbox enabled sel=-1 count=0");
    EXPECT_EQ(run.out[10], "control 1010 button \"現在のファイルの編集\" disabled");
    EXPECT_EQ(run.out[20], "control 1020 trackbar enabled range=0..65535 pos=65535");
    EXPECT_EQ(run.out[23], "control 1023 button \"起動時のバランスで終了\" enabled");
    EXPECT_EQ(run.out[24], "timer 1 off");
    EXPECT_EQ(run.out[25], "fields elapsed=0 total=0 next=1 paused=0 startms=0");
    // What the window did is listed after its state, so the volume written at the start comes
    // below the fields.
    EXPECT_EQ(run.out[26], "volume set 0xFFFFFFFF -> 0");
}

TEST(Drive, EscapeEndsWithTheStopAndClosePair) {
    auto run = runDrive("bgclick 420 10\nkey escape\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto ended = std::find(run.out.begin(), run.out.end(), "ended IDCANCEL");
    // The checks below start one line after this one, which would be past the end if it were
    // missing.
    ASSERT_NE(ended, run.out.end());
    // Nothing but the two calls may follow, so the last account's control lines all stand before
    // the ended line, and show has added none.
    EXPECT_EQ(
        std::vector<std::string>(ended + 1, run.out.end()),
        (std::vector<std::string>{R"(mci "stop  WaveFile" -> 0)", R"(mci "close WaveFile" -> 0)"}));
    EXPECT_THAT(run.out, Contains(R"(control 1003 edit " ahoahomann " enabled)"));
    EXPECT_EQ(countStartingWith(run.out, "control "), 24u) << "commands after the end are not run";
}

TEST(Drive, StartupVolumeAndRefusedWritesComeFromTheEnvironment) {
    // The second variable makes each volume write fail, with 1 as its result.
    auto run = runDrive("click 1019\nclose\n", {},
                        {"SORVANTI_DRIVE_VOLUME=0x12345678", "SORVANTI_DRIVE_VOLUME_FAIL=1"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Control 1020 stands for the low word of the volume: 0x5678 is 22136.
    EXPECT_THAT(run.out, Contains("control 1020 trackbar enabled range=0..65535 pos=22136"));
    EXPECT_THAT(run.out, Contains("volume set 0x0000FFFF -> 1"));
    // The refused write is told to the user in a box, and the dialog stays open until close ends
    // it.
    EXPECT_THAT(run.out, Contains(R"(box "sorvanti" "wave_out set volume error" ok)"));
    EXPECT_THAT(run.out, Contains("ended IDCANCEL"));
}

TEST(Drive, DisabledButtonsIgnoreClicksAndTheAccountSaysSo) {
    // PLAY is disabled until a list has been loaded, and this script loads none.
    auto run = runDrive("click 1001\nshow\nkey escape\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.out, Contains("ignored click 1001 disabled"));
}

TEST(Drive, ScriptMistakesAreReportedAndTheRestRuns) {
    // Three bad lines and a good one. The mistakes go to the error output with line numbers
    // counted from 1, the exit code stays 0, and the last line still ends the dialog.
    auto run = runDrive("frobnicate\nclick 4242\nkey sideways\nkey escape\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.errors.find("line 1: unknown command frobnicate"), std::string::npos);
    EXPECT_NE(run.errors.find("line 2: no control 4242"), std::string::npos);
    EXPECT_NE(run.errors.find("line 3: key takes enter or escape"), std::string::npos);
    EXPECT_THAT(run.out, Contains("ended IDCANCEL"));
}

TEST(Drive, ScriptThatNeverEndsTheDialogStillPrintsTheLastAccount) {
    // The command opens the box with the version, and then the script runs out with the dialog
    // still up.
    auto run = runDrive("syscommand 16\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.out, Contains("input ended"));
    EXPECT_THAT(run.out, Contains(R"(dialog 100 "Sorvantiのﾊﾞｰｼﾞｮﾝ情報" ok)"));
    // The stop and close calls are made even though no command ended the dialog.
    EXPECT_EQ(run.out.back(), R"(mci "close WaveFile" -> 0)");
}

} // namespace

namespace {

TEST(Drive, TheBundledDemoListLoadsWithItsLinesAndTotal) {
    // The last argument is the directory the run works in; the click on 1008 loads the list found
    // there.
    auto run = runDrive("click 1008\nshow\nkey escape\n", {}, {},
                        std::string(SORVANTI_SOURCE_DIR) + "/demo");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_THAT(run.out, Contains("control 1009 listbox enabled sel=-1 count=3"));
    EXPECT_THAT(run.out, Contains(R"(  line 0 "1 haru.wav 8")"));
    EXPECT_THAT(run.out, Contains(R"(  line 1 "2 natsu.mp3 10")"));
    EXPECT_THAT(run.out, Contains(R"(  line 2 "3 yoru.mid 12")"));
    // The total is the sum of the three lengths, 8 + 10 + 12 = 30, and it is also the upper end of
    // the seek slider's range below.
    EXPECT_THAT(run.out, Contains(R"(control 1018 edit "30" enabled)"));
    EXPECT_THAT(run.out, Contains("control 1012 trackbar enabled range=1..30 pos=1"));
}

} // namespace

namespace {

// The accounts a run printed, one per `show` (and the last one), each from its first control line.
std::vector<std::vector<std::string>> accounts(const std::vector<std::string>& out) {
    // Control 1000 is the first line of an account, so it opens a new group. Whatever follows,
    // calls included, stays in that group until the next account begins.
    std::vector<std::vector<std::string>> split;
    for (const auto& line : out) {
        if (line.rfind("control 1000 ", 0) == 0)
            split.emplace_back();
        // Lines before the first account belong to none and are dropped; back() on an empty vector
        // would be undefined.
        if (!split.empty())
            split.back().push_back(line);
    }
    return split;
}

// The pressed thumb paints where it stands, and the paint reads the count back: after PLAY at the
// end of the list has let the timer run past the total, a drag to the maximum and a release leave
// playback stopped instead of resuming.
TEST(Drive, ADragToTheMaximumAfterTheTimerRanPastTheTotalLeavesPlaybackStopped) {
    auto run = runDrive("click 1008\ndblclick 1009 2\ntick 12\nnotify 1\nclick 1001\ntick 2\n"
                        "show\ndrag 1012 30\nrelease 1012\nshow\nkey escape\n",
                        {}, {}, std::string(SORVANTI_SOURCE_DIR) + "/demo");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto shown = accounts(run.out);
    // The first two accounts come from the two show commands; the one printed at the end is not
    // looked at.
    ASSERT_GE(shown.size(), 2u);
    // next=4 is one past the three songs, so there is nothing left to play.
    EXPECT_THAT(shown[0], Contains("fields elapsed=32 total=30 next=4 paused=0 startms=0"));
    EXPECT_THAT(shown[0], Contains("timer 1 on 950"));
    const auto& released = shown[1];
    EXPECT_THAT(released, Contains("control 1012 trackbar enabled range=1..30 pos=30"));
    // The count has gone from 32 back to 30, the slider's position.
    EXPECT_THAT(released, Contains("fields elapsed=30 total=30 next=4 paused=0 startms=0"));
    EXPECT_THAT(released, Contains(R"(control 1000 button "PAUSE" disabled)"));
    EXPECT_THAT(released, Contains(R"(control 1004 edit "OnRelease" enabled)"));
    EXPECT_THAT(released, Contains("timer 1 off"));
    auto events = std::find_if(released.begin(), released.end(),
                               [](auto& line) { return line.rfind("fields ", 0) == 0; });
    ASSERT_NE(events, released.end());
    // Only the stop and close pair may follow the fields: an open or a play here would mean that
    // the release had started a song again.
    EXPECT_EQ(
        std::vector<std::string>(events + 1, released.end()),
        (std::vector<std::string>{R"(mci "stop  WaveFile" -> 0)", R"(mci "close WaveFile" -> 0)"}));
}

} // namespace

namespace {

TEST(Drive, TheWindowIsHeadlessOrQtAndOnlyTheQtWindowShows) {
    // An unknown window, and --visible without the Qt window, both when no window is named and
    // when the headless one is.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--window=x11"}, {"--visible"}, {"--window=headless", "--visible"}}) {
        auto run = runDrive("show\n", arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.back();
        EXPECT_NE(run.errors.find("usage: sorvanti-drive"), std::string::npos) << run.errors;
        // The refusal comes before the script is run, so not even the account of show is printed.
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(Drive, TheVisibleQtWindowWithoutADisplayIsRefusedWithAReason) {
    // The variables are named without a value to keep the display of the machine that runs the
    // tests out of this run.
    auto run = runDrive("show\n", {"--window=qt", "--visible"},
                        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("--visible needs a display"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.out.empty());
}

// The last volume written is the one the program leaves: after a drag of the left slider, 1023
// restores the start-up volume and 1022 keeps the dragged one, on both windows. Nothing reaches
// the slider's handler once the dialog has ended.
TEST(Drive, QuittingLeavesTheBalanceTheButtonSaysOnBothWindows) {
    struct Row {
        const char* button;
        const char* lastWrite;
    };
    // Each button is tried on both windows, so there are four runs.
    for (const auto& row :
         {Row{"1023", "volume set 0xFFFFFFFF -> 0"}, Row{"1022", "volume set 0xFFFF1111 -> 0"}}) {
        for (const char* window : {"--window=headless", "--window=qt"}) {
            SCOPED_TRACE(std::string(row.button) + " " + window);
            // 4369 is 0x1111 and goes into the low word, so the volume turns from 0xFFFFFFFF into
            // 0xFFFF1111. The click on the button ends the dialog, and the script needs no close.
            auto run =
                runDrive(std::string("drag 1020 4369\nrelease 1020\nclick ") + row.button + "\n",
                         {window}, {"SORVANTI_DRIVE_VOLUME", "QT_QPA_PLATFORM=offscreen"});
            ASSERT_EQ(run.exitCode, 0) << run.errors;
            auto ended = std::find(run.out.begin(), run.out.end(), "ended IDCANCEL");
            ASSERT_NE(ended, run.out.end());
            // The Qt window may write the same volume more often than the headless one, so only
            // the last write is compared and not their number.
            std::vector<std::string> writes;
            for (auto line = run.out.begin(); line != ended; ++line)
                if (line->rfind("volume set ", 0) == 0)
                    writes.push_back(*line);
            // back() needs at least one entry.
            ASSERT_FALSE(writes.empty());
            EXPECT_EQ(writes.back(), row.lastWrite);
            // Counted from the ended line on, where even a repeat of the right value is an error.
            auto late =
                countStartingWith(std::vector<std::string>(ended, run.out.end()), "volume set ");
            EXPECT_EQ(late, 0u) << "volume written after the dialog ended";
        }
    }
}

} // namespace
