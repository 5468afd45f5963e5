// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaNumbers.h"
#include "services/Services.h"
#include "support/ui/ProbeDialog.h"
#include "ui/Dialog.h"
#include "ui/headless/HeadlessDialogHost.h"
#include "ui/headless/HeadlessWindowSystem.h"
#include "ui/headless/StepRunner.h"

#include <array>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// What every backend must do alike (Enter and Escape, clicks, trackbar paints, posted messages) is
// in tests/ui/conformance; these are the headless backend's own.
namespace {

using namespace ui;
using headless::HeadlessDialogHost;

// Checks the headless backend by handing lists of steps to a modal run of the probe dialog; the
// steps drive the host directly, and seen turns what the dialog heard into short text lines to
// compare. Steps often clear dialog.heard first, so that earlier messages do not count. Paints
// asked for by a setter wait for processPending, so a step calls it before expecting them.
constexpr std::array kControls{
    ControlTemplate{10, ControlKind::Edit, "", 0, 0, 40, 12, true},
    ControlTemplate{20, ControlKind::Trackbar, "", 0, 100, 100, 15, true},
    ControlTemplate{21, ControlKind::Trackbar, "", 0, 120, 100, 15, true},
    ControlTemplate{30, ControlKind::Button, "Go", 60, 0, 30, 14, true},
    ControlTemplate{40, ControlKind::ListBox, "", 0, 20, 60, 60, true},
};
constexpr DialogTemplate kTemplate{1, "Test", "", 9, 120, 140, false, kControls};

// What the probe dialog heard that these tests watch: notifications, commands, timers and the
// sound's completions, one line each.
std::vector<std::string> seen(const testing_support::ProbeDialog& dialog) {
    std::vector<std::string> lines;
    // Messages of other kinds are left out, so an empty result does not mean that the dialog heard
    // nothing.
    for (const auto& message : dialog.heard) {
        // A paint of trackbar 20 reads "notify 20 -12", and letting go of it after a drag reads
        // "notify 20 -16".
        if (message.id == WM_NOTIFY)
            lines.push_back("notify " + std::to_string(notifyHeader(message).idFrom) + " " +
                            std::to_string(notifyHeader(message).code));
        else if (message.id == WM_COMMAND)
            lines.push_back("command " + std::to_string(commandControlId(message)) + " " +
                            std::to_string(commandCode(message)));
        else if (message.id == WM_TIMER)
            lines.push_back("timer " + std::to_string(message.wParam));
        else if (message.id == mm::MM_MCINOTIFY)
            lines.push_back("mci " + std::to_string(message.wParam));
    }
    return lines;
}

class HeadlessBackend : public testing::Test {
protected:
    // Runs the probe dialog through the steps; returns its result.
    int run(std::vector<std::function<void(HeadlessDialogHost&)>> steps) {
        return headless::runSteps(windows, dialog, std::move(steps));
    }

    // The order of these members matters: windows is built on log, and installed holds the address
    // of windows. Destruction runs in reverse, so each goes before what it relies on.
    transcript::EventLog log;
    headless::HeadlessWindowSystem windows{log};
    // The probe dialog needs nothing but the window system.
    services::ScopedServices installed{{.windows = &windows}};
    testing_support::ProbeDialog dialog{kTemplate, 10};
};

TEST_F(HeadlessBackend, TrackbarPaintsOnlyWhenThePlatformControlWould) {
    run({[&](HeadlessDialogHost& host) {
        dialog.heard.clear();
        host.setTrackbarMinimum(20, 1, Redraw::No);
        host.setTrackbarMaximum(20, 50, Redraw::No);
        host.processPending();
        EXPECT_TRUE(seen(dialog).empty()) << "a range set without redraw paints nothing";

        // Two changes of value and one repeat are still waiting when the loop goes idle, and they
        // merge into a single paint.
        host.setTrackbarPosition(20, 10, Redraw::Yes);
        host.setTrackbarPosition(20, 10, Redraw::Yes);
        host.setTrackbarPosition(20, 12, Redraw::Yes);
        EXPECT_TRUE(seen(dialog).empty()) << "painting waits for the idle loop";
        host.processPending();
        EXPECT_EQ(seen(dialog), std::vector<std::string>{"notify 20 -12"});

        dialog.heard.clear();
        host.setTrackbarPosition(20, 12, Redraw::Yes); // same value
        host.setTrackbarPosition(21, 40, Redraw::No);  // no redraw
        host.processPending();
        EXPECT_TRUE(seen(dialog).empty());

        // Disabling paints without being asked to redraw, and disabling again adds no second
        // paint. Trackbar 21 had no paint waiting from its move to 40, as the check above shows.
        host.setEnabled(21, false);
        host.setEnabled(21, false);
        host.processPending();
        EXPECT_EQ(seen(dialog), std::vector<std::string>{"notify 21 -12"});
    }});
}

TEST_F(HeadlessBackend, DragPaintsThenReleaseNotifies) {
    run({[&](HeadlessDialogHost& host) {
        dialog.heard.clear();
        // There is no processPending in this test: the drag has to paint by itself, before the
        // release notifies.
        host.drag(20, 70);
        host.release(20);
        EXPECT_EQ(seen(dialog), (std::vector<std::string>{"notify 20 -12", "notify 20 -16"}));
        EXPECT_EQ(host.trackbarPosition(20), 70);
    }});
}

TEST_F(HeadlessBackend, PostedMessagesRunBeforePaintsAndFromOtherThreads) {
    run({[&](HeadlessDialogHost& host) {
        dialog.heard.clear();
        host.setTrackbarPosition(20, 33, Redraw::Yes);
        // The port is fetched on this thread and captured by copy, so the poster thread uses the
        // port and does not touch the host.
        auto port = host.loop().port();
        std::thread poster([port] { port->post({mm::MM_MCINOTIFY, 1, 7}); });
        poster.join();
        // The poster has already been joined, so the five seconds are a limit for the failing
        // case. ASSERT leaves just this lambda, which then ends the step early.
        ASSERT_TRUE(host.loop().waitForPosted(std::chrono::seconds(5)));
        host.processPending();
        // The paint was requested before the message was posted, yet the message comes first, so
        // this order comes from the loop and not from the order of the calls.
        EXPECT_EQ(seen(dialog), (std::vector<std::string>{"mci 1", "notify 20 -12"}));
    }});
}

TEST_F(HeadlessBackend, TimersFireOnTheVirtualClockAndRestartOnStart) {
    run({[&](HeadlessDialogHost& host) {
        dialog.heard.clear();
        // The first period ends at 950 ms on the virtual clock, so 949 ms brings nothing and one
        // more millisecond fires the timer.
        host.loop().startTimer(1, 950);
        host.advanceClock(std::chrono::milliseconds(949));
        EXPECT_TRUE(seen(dialog).empty());
        host.advanceClock(std::chrono::milliseconds(1));
        EXPECT_EQ(seen(dialog), std::vector<std::string>{"timer 1"});
        host.advanceClock(std::chrono::milliseconds(900));
        // The clock stands at 1850 ms, and the timer was due again at 1900. Starting it anew moves
        // that to 2800, so the advance to 2750 adds nothing and the last 50 ms bring the second
        // line. The counts add up because heard is not cleared in between.
        host.loop().startTimer(1, 950); // restarts the period
        host.advanceClock(std::chrono::milliseconds(900));
        EXPECT_EQ(seen(dialog).size(), 1u);
        host.advanceClock(std::chrono::milliseconds(50));
        EXPECT_EQ(seen(dialog).size(), 2u);
        host.loop().killTimer(1);
        // Once killed, the timer can neither be ticked by hand nor fire as the clock moves on.
        EXPECT_FALSE(host.tick(1));
        host.advanceClock(std::chrono::seconds(10));
        EXPECT_EQ(seen(dialog).size(), 2u);
    }});
}

TEST_F(HeadlessBackend, ListBoxInsertsAtPositionsAndKeepsSelectionInRange) {
    run({[&](HeadlessDialogHost& host) {
        // Position -1 appends, so "b" and "a" land at 0 and 1; inserting "c" at 0 then pushes both
        // down. The return value is the index the line received.
        EXPECT_EQ(host.listBoxInsert(40, -1, "b"), 0);
        EXPECT_EQ(host.listBoxInsert(40, -1, "a"), 1);
        EXPECT_EQ(host.listBoxInsert(40, 0, "c"), 0);
        EXPECT_EQ(host.control(40).lines, (std::vector<std::string>{"c", "b", "a"}));
        host.setListBoxSelection(40, 2);
        EXPECT_EQ(host.listBoxSelection(40), 2);
        // With three lines the last index is 2, so 3 clears the selection to -1 instead of leaving
        // the old one in place.
        host.setListBoxSelection(40, 3);
        EXPECT_EQ(host.listBoxSelection(40), -1);
        // A valid selection is made first, so that the -1 after the reset comes from the reset and
        // not from the step before.
        host.setListBoxSelection(40, 1);
        host.listBoxReset(40);
        EXPECT_EQ(host.listBoxSelection(40), -1);
        EXPECT_TRUE(host.control(40).lines.empty());
    }});
}

TEST_F(HeadlessBackend, DisabledControlsIgnoreTheUserAndSaySo) {
    run({[&](HeadlessDialogHost& host) {
        host.setEnabled(30, false);
        dialog.heard.clear();
        host.click(30);
        // Trackbar 20 is still enabled for this drag; the later one to 9 is the one that must be
        // ignored.
        host.drag(20, 5);
        host.setEnabled(20, false);
        host.processPending();
        // Disabling trackbar 20 queues a paint, which is handled and then dropped here, so
        // anything heard afterwards would come from the refused drag. This also drops whatever the
        // click caused, which leaves the log to judge the click.
        dialog.heard.clear();
        host.drag(20, 9);
        EXPECT_TRUE(seen(dialog).empty());
        EXPECT_TRUE(log.contains("ignored click 30 disabled"));
        EXPECT_TRUE(log.contains("ignored drag 20 disabled"));
    }});
}

TEST_F(HeadlessBackend, EnterAndEscapeEndTheModalRun) {
    // The code that ended the dialog comes back as the result of the run.
    EXPECT_EQ(run({[](HeadlessDialogHost& host) { host.press(headless::Key::Escape); }}), IDCANCEL);
    EXPECT_TRUE(log.contains("ended IDCANCEL"));
}

TEST_F(HeadlessBackend, EnterChecksIntegerEditsBeforeEnding) {
    int result = run({[&](HeadlessDialogHost& host) {
                          EXPECT_EQ(host.text(10), "5");
                          host.type(10, "five");
                          host.press(headless::Key::Enter, 10);
                          // Text that is not an integer keeps the dialog open with the focus on
                          // the edit, so the next step can correct it.
                          EXPECT_FALSE(host.hasEnded());
                          EXPECT_EQ(host.focus(), 10);
                      },
                      [&](HeadlessDialogHost& host) {
                          // A sign and surrounding blanks are accepted, and the dialog receives
                          // -8.
                          host.type(10, " -8 ");
                          host.press(headless::Key::Enter, 10);
                      }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.number, -8);
    // One box in total means that the refused text raised it and the accepted text raised none.
    // ASSERT guards the index on the next line.
    ASSERT_EQ(windows.boxes().size(), 1u);
    EXPECT_EQ(windows.boxes()[0].request.text, "整数を入力してください。");
}

TEST_F(HeadlessBackend, RunningOutOfInputEndsWithMinusOne) {
    // With no steps the input is used up at once, and -1 keeps this ending apart from IDOK and
    // IDCANCEL.
    EXPECT_EQ(run({}), -1);
    EXPECT_TRUE(log.contains("input ended"));
}

TEST_F(HeadlessBackend, AScriptAnswersOnlyTheRunItWasGivenTo) {
    int steps = 0;
    // This step does not close the dialog, so the run ends when its input runs out.
    run({[&](HeadlessDialogHost&) { ++steps; }});
    EXPECT_EQ(windows.input(), nullptr) << "the window system still holds the ended script";
    // The next run has a script of its own; the first one's steps are not asked again.
    EXPECT_EQ(run({[](HeadlessDialogHost& host) { host.press(headless::Key::Escape); }}), IDCANCEL);
    // The count is still 1 after the second run, so the first script's step was not played again.
    EXPECT_EQ(steps, 1);
}

} // namespace
