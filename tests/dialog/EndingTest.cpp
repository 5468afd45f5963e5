// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/headless/DialogHarness.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::DialogHarness;
using testing_support::Host;
using ui::headless::Key;

// Compared as whole strings and as a whole list, so the two spaces after "stop", the order of stop
// before close, and the absence of a third event all count.
const std::vector<std::string> kStopAndClose{R"(mci "stop  WaveFile" -> 0)",
                                             R"(mci "close WaveFile" -> 0)"};

struct EndingCase {
    const char* way;
    std::function<void(Host&)> act;
    int result;
    // The left level is the low word and the right the high one: left 0x2222 with right 0x1111
    // reads 0x11112222. 0xFFFFFFFF is both channels back at full.
    std::uint32_t volumeAfter; // balance moved to 0x11112222 before quitting
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndingCase; a failing row is then shown by its words and not as raw bytes.
void PrintTo(const EndingCase& row, std::ostream* out) {
    *out << row.way;
}

class WaysOfEnding : public testing::TestWithParam<EndingCase> {};

// Two outcomes vary separately. Enter gives IDOK and the other ways IDCANCEL, while the restore
// button, the close box and the system menu put the volume back and the rest leave it as moved.
// Rows are named by index because the texts in way contain spaces, which test names may not have.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaysOfEnding,
    testing::Values(
        EndingCase{"keep balance button", [](Host& h) { h.click(res::IDC_QUIT_KEEP_BALANCE); },
                   ui::IDCANCEL, 0x11112222},
        EndingCase{"restore balance button",
                   [](Host& h) { h.click(res::IDC_QUIT_RESTORE_BALANCE); }, ui::IDCANCEL,
                   0xFFFFFFFF},
        EndingCase{"close box", [](Host& h) { h.clickCloseBox(); }, ui::IDCANCEL, 0xFFFFFFFF},
        EndingCase{"system menu close", [](Host& h) { h.sysCommand(0xF060); }, ui::IDCANCEL,
                   0xFFFFFFFF},
        EndingCase{"escape", [](Host& h) { h.press(Key::Escape); }, ui::IDCANCEL, 0x11112222},
        EndingCase{"enter in an edit", [](Host& h) { h.press(Key::Enter, res::IDC_SONG_NAME); },
                   ui::IDOK, 0x11112222},
        EndingCase{"enter in the list box",
                   [](Host& h) { h.press(Key::Enter, res::IDC_SONG_LIST); }, ui::IDOK, 0x11112222}),
    [](const auto& row) { return std::to_string(row.index); });

TEST_P(WaysOfEnding, EndsWithItsResultVolumeAndOneStopAndClosePair) {
    DialogHarness harness;
    // The balance is moved in a step before the ending, so a volume that was kept can be told from
    // one that was restored.
    int result = harness.runPlayer({[](Host& host, CPlayerDialog&) {
                                        host.drag(res::IDC_LEFT_VOLUME, 0x2222);
                                        host.drag(res::IDC_RIGHT_VOLUME, 0x1111);
                                    },
                                    [](Host& host, CPlayerDialog&) { GetParam().act(host); }});
    EXPECT_EQ(result, GetParam().result) << GetParam().way;
    EXPECT_EQ(harness.volume.value(), GetParam().volumeAfter) << GetParam().way;
    // The dialog's own pair, sent once when it is destroyed, is the last thing that happens.
    EXPECT_EQ(harness.eventsAfterEnd(), kStopAndClose) << GetParam().way;
}

TEST(Ending, EnterWithLettersInAnIntegerEditKeepsThePlayerOpen) {
    DialogHarness harness;
    int result = harness.runPlayer({[](Host& host, CPlayerDialog&) {
                                        host.type(res::IDC_SPARE, "abc");
                                        host.press(Key::Enter, res::IDC_SPARE);
                                        EXPECT_FALSE(host.hasEnded());
                                        EXPECT_EQ(host.focus(), res::IDC_SPARE);
                                    },
                                    [](Host& host, CPlayerDialog&) {
                                        // The new text has to replace "abc"; this Enter then
                                        // passes the integer check and ends the player with IDOK.
                                        host.type(res::IDC_SPARE, "12");
                                        host.press(Key::Enter, res::IDC_SPARE);
                                    }});
    EXPECT_EQ(result, ui::IDOK);
    // An ASSERT, since the lines below index the first box. The count of one also shows that the
    // second Enter raised no message.
    ASSERT_EQ(harness.windows.boxes().size(), 1u);
    EXPECT_EQ(harness.windows.boxes()[0].request.text, "整数を入力してください。");
    EXPECT_EQ(harness.windows.boxes()[0].request.caption, "sorvanti");
}

// The edits are filled in the opposite order to the expected one, and Enter is pressed in a third
// control, so neither typing order nor the earlier focus can explain the result. An empty edit
// fails as an integer just as "x" does.
TEST(Ending, TheFirstFailingIntegerEditInExchangeOrderGetsTheFocus) {
    DialogHarness harness;
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        host.type(res::IDC_SONG_SECONDS, "x");
        host.type(res::IDC_WINDOW_ID, "");
        host.press(Key::Enter, res::IDC_SONG_NAME);
        EXPECT_EQ(host.focus(), res::IDC_WINDOW_ID);
        EXPECT_EQ(harness.windows.boxes().size(), 1u) << "one box for the first failure only";
    }});
}

TEST(Ending, TheSavingExchangeStoresWhatTheUserTyped) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog& dialog) {
        host.type(res::IDC_SONG_NAME, "song");
        // Blanks around the number and a minus sign are accepted: " -31 " is stored as -31.
        host.type(res::IDC_SPARE, " -31 ");
        host.press(Key::Enter, res::IDC_STATUS);
        EXPECT_EQ(dialog.m_strSongName, "song");
        EXPECT_EQ(dialog.m_lSpare, -31);
    }});
}

TEST(Ending, EnterOnAPushButtonPressesItInsteadOfEnding) {
    DialogHarness harness;
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        host.press(Key::Enter, res::IDC_SLASH);
        EXPECT_FALSE(host.hasEnded());
        // Low word full and high word zero, left at full and right silent, shows that the button's
        // own action ran.
        EXPECT_EQ(harness.volume.value(), 0x0000FFFFu);
    }});
}

} // namespace
