// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/headless/DialogHarness.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using testing_support::DialogHarness;
using testing_support::Host;

// Pins what the player dialog looks like and holds right after start-up, and how it answers
// paints, background clicks and being minimised. Each test builds a DialogHarness, whose optional
// argument is the packed device volume, and hands runPlayer a step that receives the window host
// and the dialog. The step acts through the host and reads back control texts, trackbars and
// dialog fields. Volume writes are read from the harness after runPlayer returns.
TEST(PlayerStartup, ButtonsEditsAndTrackbarsAfterInitialisation) {
    DialogHarness harness(0x12345678);
    harness.runPlayer({[](Host& host, CPlayerDialog& dialog) {
        const std::set<int> disabled{res::IDC_PAUSE, res::IDC_PLAY, res::IDC_EDIT_LIST};
        // Walks the ids as plain numbers, so the controls from IDC_PAUSE to
        // IDC_QUIT_RESTORE_BALANCE must stay numbered without gaps. An id in that range that is
        // not in the set above has to be enabled.
        for (int id = res::IDC_PAUSE; id <= res::IDC_QUIT_RESTORE_BALANCE; ++id)
            EXPECT_EQ(host.isEnabled(id), !disabled.count(id)) << "control " << id;
        for (int id : {res::IDC_SONG_NAME, res::IDC_STATUS, res::IDC_EVENT})
            EXPECT_EQ(host.text(id), "") << "edit " << id;
        for (int id : {res::IDC_SONG_SECONDS, res::IDC_SPARE})
            EXPECT_EQ(host.text(id), "0") << "edit " << id;
        EXPECT_EQ(host.text(res::IDC_WINDOW_ID), std::to_string(host.handleNumber()));
        EXPECT_EQ(host.text(res::IDC_PAUSE), "PAUSE");
        EXPECT_EQ(host.focus(), res::IDC_SONG_NAME) << "first enabled control in tab order";

        // Left is the low word, right the high word.
        EXPECT_EQ(host.control(res::IDC_LEFT_VOLUME).trackbar.position, 0x5678);
        EXPECT_EQ(host.control(res::IDC_RIGHT_VOLUME).trackbar.position, 0x1234);
        for (int id : {res::IDC_LEFT_VOLUME, res::IDC_RIGHT_VOLUME}) {
            // The range is exactly that of a 16-bit word, so half of a packed volume serves as a
            // position without scaling.
            EXPECT_EQ(host.control(id).trackbar.minimum, 0);
            EXPECT_EQ(host.control(id).trackbar.maximum, 65535);
        }
        EXPECT_EQ(dialog.m_bPaused, 0);
        EXPECT_EQ(dialog.m_nNextSong, 1);
        EXPECT_EQ(dialog.m_nElapsedSec, 0);
        EXPECT_EQ(dialog.m_nTotalSec, 0);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(dialog.m_rcTick, (ui::Rect{0, 0, 100, 20}));
        // Songs sit in slots 1 to kMaxSongs inclusive, which is why m_nNextSong starts at 1 and
        // not 0.
        for (int slot = 1; slot <= kMaxSongs; ++slot)
            EXPECT_EQ(dialog.m_songs[slot].nSeconds, 0);
        EXPECT_EQ(host.iconsSet(),
                  (std::vector<ui::IconRole>{ui::IconRole::Big, ui::IconRole::Small}));
        EXPECT_FALSE(host.timerPeriod(1));
    }});
}

TEST(PlayerStartup, FirstPaintOfTheBalanceTrackbarsAppliesTheStartupVolume) {
    DialogHarness harness(0x12345678);
    // The step does nothing, so the writes checked below come from opening and painting the
    // dialog, not from a user action.
    harness.runPlayer({[](Host&, CPlayerDialog&) {}});
    ASSERT_GE(harness.volume.writes().size(), 2u);
    EXPECT_EQ(harness.volume.writes()[0], 0x12345678u);
    EXPECT_EQ(harness.volume.writes()[1], 0x12345678u);
}

TEST(PlayerStartup, EveryRepaintWritesTheWindowHandleAgain) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog&) {
        // Emptied first, so that the number left by an earlier paint cannot satisfy the check
        // below.
        host.setText(res::IDC_WINDOW_ID, "");
        int paints = host.paintCount();
        host.paintAll();
        EXPECT_EQ(host.paintCount(), paints + 1);
        EXPECT_EQ(host.text(res::IDC_WINDOW_ID), std::to_string(host.handleNumber()));
    }});
}

struct ClickCase {
    const char* what;
    ui::Point at;
    bool reachesDialog;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClickCase; failures then show the description instead of raw bytes.
void PrintTo(const ClickCase& row, std::ostream* out) {
    *out << row.what;
}

class BackgroundClick : public testing::TestWithParam<ClickCase> {};

// Pixels of the headless window (6 x 12 pixel base units).
INSTANTIATE_TEST_SUITE_P(Cases, BackgroundClick,
                         testing::Values(ClickCase{"bare background", {420, 10}, true},
                                         ClickCase{"static label L", {40, 292}, true},
                                         ClickCase{"disabled PLAY button", {295, 110}, true},
                                         ClickCase{"enabled slash button", {414, 370}, false},
                                         ClickCase{"list box", {30, 30}, false},
                                         ClickCase{"edit 1003", {300, 15}, false},
                                         ClickCase{"seek trackbar", {200, 350}, false}),
                         [](const auto& row) { return std::to_string(row.index); });

// A click on bare background, a static label or a disabled button falls through to the dialog,
// while an enabled control keeps it.
TEST_P(BackgroundClick, WritesBothEditsOnlyWhenTheDialogGetsIt) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog&) {
        host.setText(res::IDC_STATUS, "before");
        host.setText(res::IDC_EVENT, "before");
        host.clickAt(GetParam().at);
        bool reached = host.text(res::IDC_STATUS) == " ahoahomann ";
        EXPECT_EQ(reached, GetParam().reachesDialog) << GetParam().what;
        EXPECT_EQ(host.text(res::IDC_EVENT) == " tasukete ", GetParam().reachesDialog)
            << GetParam().what;
    }});
}

struct IconCase {
    int width;
    int height;
    ui::Point expected;
};

void PrintTo(const IconCase& row, std::ostream* out) {
    *out << row.width << "x" << row.height;
}

class MinimisedPaint : public testing::TestWithParam<IconCase> {};

// The expected points follow (size - 32 + 1) / 2 in integer division. 36 gives 5 / 2 = 2 and 33
// gives 2 / 2 = 1. Below 32 the rounding direction matters: 30 gives -1 / 2 = 0 and 20 gives -11 /
// 2 = -5, where rounding down would give -1 and -6.
INSTANTIATE_TEST_SUITE_P(Cases, MinimisedPaint,
                         testing::Values(IconCase{31, 31, {0, 0}}, IconCase{30, 30, {0, 0}},
                                         IconCase{32, 32, {0, 0}}, IconCase{36, 33, {2, 1}},
                                         IconCase{64, 48, {16, 8}}, IconCase{20, 29, {-5, -1}}));

TEST_P(MinimisedPaint, CentresTheIconTruncatingTowardZero) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog&) {
        host.minimize({GetParam().width, GetParam().height});
        // Stops the step when no icon was drawn, because the next line dereferences the result.
        ASSERT_TRUE(host.iconDrawnAt());
        EXPECT_EQ(*host.iconDrawnAt(), GetParam().expected);
        EXPECT_EQ(host.text(res::IDC_WINDOW_ID), std::to_string(host.handleNumber()));
    }});
}

TEST(PlayerStartup, TheListBoxNeverSortsWhatIsInsertedAtTheEnd) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog& dialog) {
        // "2" goes in ahead of "1", so a sorting list box would swap the two lines.
        dialog.m_listSongs.insertString(-1, "2 b.wav 5");
        dialog.m_listSongs.insertString(-1, "1 a.wav 5");
        EXPECT_EQ(host.control(res::IDC_SONG_LIST).lines,
                  (std::vector<std::string>{"2 b.wav 5", "1 a.wav 5"}));
    }});
}

} // namespace
