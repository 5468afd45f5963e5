/*
 * Checks how the about box is reached, what it leaves alone and what it says. The system menu
 * tests run the player in a DialogHarness, act on its host from a step and look for the box in the
 * harness's log. Another test starts the application object itself with scripted input, and the
 * last builds the box directly and reads its template. The sound status is shared by the whole
 * process, so that test sets it before each box it builds.
 */
#include "app/AboutDialog.h"
#include "app/PlayerApp.h"
#include "mm/SoundStatus.h"
#include "support/DialogHarness.h"

#include <gtest/gtest.h>

namespace {

using testing_support::DialogHarness;
using testing_support::Host;

// The log line of an opened about box. Its caption is also expected by the template test below, so
// the two change together.
const char* const kAboutShown = "dialog 100 \"Sorvantiのﾊﾞｰｼﾞｮﾝ情報\" ok";

TEST(SystemMenu, AboutEntryStandsLastBelowASeparator) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog&) {
        const auto& menu = host.systemMenu();
        // An assertion, not an expectation, because the lines below index both entries.
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(menu[0].commandId, 0u);
        EXPECT_EQ(menu[1].commandId, 16u);
        EXPECT_EQ(menu[1].text, "Sorvanti のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    }});
}

TEST(SystemMenu, CommandsSixteenToThirtyOneOpenTheAboutBox) {
    // The range runs past both edges: 15 and 32 must not open the box, while 16 and 31 must. Each
    // command gets its own harness, so a count of 1 can't come from an earlier command.
    for (unsigned command = 0; command < 48; ++command) {
        DialogHarness harness;
        harness.runPlayer({[command](Host& host, CPlayerDialog&) { host.sysCommand(command); }});
        bool opens = command >= 16 && command <= 31;
        EXPECT_EQ(harness.log.count(kAboutShown), opens ? 1u : 0u) << "command " << command;
    }
}

TEST(SystemMenu, TheAboutBoxChangesNothingInThePlayer) {
    DialogHarness harness;
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        // Elapsed time, a control's text and a running timer are set up first, then compared after
        // the command within the same step.
        dialog.m_nElapsedSec = 7;
        host.setText(1003, "kept");
        host.startTimer(1, 950);
        host.sysCommand(16);
        EXPECT_FALSE(host.hasEnded());
        EXPECT_EQ(dialog.m_nElapsedSec, 7);
        EXPECT_EQ(host.text(1003), "kept");
        EXPECT_EQ(host.timerPeriod(1), 950);
        EXPECT_TRUE(harness.log.contains(kAboutShown));
    }});
}

TEST(Application, InitInstanceRunsThePlayerOnceAndReturnsFalse) {
    DialogHarness harness;
    // The input has to be in place before InitInstance(), which runs the dialog and returns only
    // after Escape has ended it.
    testing_support::ScriptedInput input([](Host& host) {
        host.press(ui::headless::Key::Escape);
        return true;
    });
    harness.windows.setInput(&input);
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(harness.eventsAfterEnd(), (std::vector<std::string>{R"(mci "stop  WaveFile" -> 0)",
                                                                  R"(mci "close WaveFile" -> 0)"}));
}

} // namespace

namespace {

TEST(AboutBox, SecondLineTellsWhichOutputPlaysTheSound) {
    // Set before the box is built, since its template takes the status at construction.
    mm::setSoundStatus("silent: no usable sound device");
    CAboutDialog about;
    ASSERT_EQ(about.dialogTemplate().controls.size(), 4u);
    EXPECT_EQ(about.dialogTemplate().controls[1].text, "Sorvanti Version 1.0");
    EXPECT_EQ(about.dialogTemplate().controls[2].text, "silent: no usable sound device");
    EXPECT_EQ(about.dialogTemplate().caption, "Sorvantiのﾊﾞｰｼﾞｮﾝ情報");
    mm::setSoundStatus("");
    CAboutDialog beforeAnySound;
    EXPECT_EQ(beforeAnySound.dialogTemplate().controls[2].text, "Linux 版 (C) 2026 Sorvanti");
    // Each about box holds its own template: the first still shows what it was built with.
    EXPECT_EQ(about.dialogTemplate().controls[2].text, "silent: no usable sound device");
}

} // namespace
