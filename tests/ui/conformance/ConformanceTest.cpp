// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendDriver.h"
#include "mm/MultimediaNumbers.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <tuple>

// One table of dialog-manager cases, run on the headless and on the Qt backend alike: a rule that
// holds on one backend and not on the other fails here.
namespace conformance {
namespace {

using namespace ui;
using mm::MM_MCINOTIFY;

constexpr int kEdit = 10;
constexpr int kSeek = 20;
constexpr int kOther = 21;
constexpr int kGo = 30;
constexpr int kOff = 31;
constexpr int kApply = 40;

constexpr std::array kPlainControls{
    ControlTemplate{kEdit, ControlKind::Edit, "", 4, 4, 60, 12, true},
    ControlTemplate{kStaticId, ControlKind::Static, "Label", 4, 22, 40, 10, false},
    ControlTemplate{kGo, ControlKind::Button, "Go", 80, 4, 30, 14, true},
    ControlTemplate{kOff, ControlKind::Button, "Off", 80, 22, 30, 14, true},
    ControlTemplate{kSeek, ControlKind::Trackbar, "", 4, 40, 100, 15, true},
    ControlTemplate{kOther, ControlKind::Trackbar, "", 4, 60, 100, 15, true},
};
// No push button is the default one: Enter outside a button is IDOK.
constexpr DialogTemplate kPlain{1, "Plain", "ＭＳ Ｐゴシック", 9, 140, 110, false, kPlainControls};

constexpr std::array kDefaultControls{
    ControlTemplate{kEdit, ControlKind::Edit, "", 4, 4, 60, 12, true},
    ControlTemplate{kGo, ControlKind::Button, "Go", 80, 4, 30, 14, true},
    ControlTemplate{kApply, ControlKind::DefaultButton, "Apply", 80, 22, 30, 14, true},
    ControlTemplate{IDCANCEL, ControlKind::Button, "Cancel", 80, 40, 30, 14, true},
};
// Apply is the default push button: Enter outside a button is Apply's command.
constexpr DialogTemplate kWithDefault{2,  "Default", "ＭＳ Ｐゴシック", 9, 120,
                                      60, false,     kDefaultControls};

constexpr int kFirst = 50;
constexpr int kSecond = 51;
constexpr std::array kOverlapControls{
    ControlTemplate{kFirst, ControlKind::Button, "First", 4, 4, 40, 14, true},
    ControlTemplate{kSecond, ControlKind::Button, "Second", 24, 10, 40, 14, true},
};
// Two buttons that share a corner.
constexpr DialogTemplate kOverlap{3,  "Overlap", "ＭＳ Ｐゴシック", 9, 80,
                                  40, false,     kOverlapControls};

// A dialog with a button that ends it (the cancel command, as a quit button of the player's).
constexpr std::array kQuitControls{
    ControlTemplate{kEdit, ControlKind::Edit, "", 4, 4, 60, 12, true},
    ControlTemplate{kGo, ControlKind::Button, "Go", 80, 4, 30, 14, true},
    ControlTemplate{IDCANCEL, ControlKind::Button, "Quit", 80, 22, 30, 14, true},
    ControlTemplate{kSeek, ControlKind::Trackbar, "", 4, 40, 100, 15, true},
    ControlTemplate{kOther, ControlKind::Trackbar, "", 4, 60, 100, 15, true},
};
constexpr DialogTemplate kQuit{4, "Quit", "ＭＳ Ｐゴシック", 9, 140, 110, false, kQuitControls};

// A pixel that both buttons of kOverlap hold.
Point sharedCorner(BaseUnits units) {
    Rect upper = controlRect(kOverlapControls[0], units);
    Rect lower = controlRect(kOverlapControls[1], units);
    return {(lower.left + upper.right) / 2, (lower.top + upper.bottom) / 2};
}

// The client pixel in the middle of a template row, on the backend's own dialog units.
Point middleOf(const ControlTemplate& row, BaseUnits units) {
    Rect rect = controlRect(row, units);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

Point middleOf(int controlId, BaseUnits units) {
    return middleOf(*kPlain.control(controlId), units);
}

Point middleOfLabel(BaseUnits units) {
    return middleOf(kPlainControls[1], units);
}

Trackbar trackbarOf(ProbeDialog& dialog, int id) {
    Trackbar trackbar;
    trackbar.attach(dialog, id);
    return trackbar;
}

Message clicked(int id) {
    return commandMessage(id, BN_CLICKED);
}
Message customDraw(int id) {
    return notifyMessage(id, NM_CUSTOMDRAW);
}
Message releasedCapture(int id) {
    return notifyMessage(id, NM_RELEASEDCAPTURE);
}
Message mciNotify(WParam code) {
    return {MM_MCINOTIFY, code, 0};
}
Message backgroundClick(Point at) {
    return mouseMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
}

// What the cases compare: the messages that carry the user's input and the controls' news. Paints
// of the dialog itself are left out (a toolkit may paint it more often); creation is not news.
bool isNews(const Message& message) {
    return message.id == WM_COMMAND || message.id == WM_NOTIFY || message.id == WM_LBUTTONDOWN ||
           message.id == MM_MCINOTIFY;
}

std::string describe(const Message& message) {
    switch (message.id) {
    case WM_COMMAND:
        return "command " + std::to_string(commandControlId(message)) + " code " +
               std::to_string(commandCode(message));
    case WM_NOTIFY:
        return "notify " + std::to_string(notifyHeader(message).idFrom) + " code " +
               std::to_string(notifyHeader(message).code);
    case WM_LBUTTONDOWN: {
        Point at = mousePoint(message);
        return "lbuttondown " + std::to_string(message.wParam) + " at " + std::to_string(at.x) +
               "," + std::to_string(at.y);
    }
    case MM_MCINOTIFY:
        return "mci " + std::to_string(message.wParam);
    default:
        return "message " + std::to_string(message.id);
    }
}

std::vector<std::string> news(const std::vector<Message>& heard, std::size_t from = 0) {
    std::vector<std::string> described;
    for (std::size_t at = from; at < heard.size(); ++at)
        if (isNews(heard[at]))
            described.push_back(describe(heard[at]));
    return described;
}

using Action = std::function<void(BackendDriver&, ProbeDialog&)>;
// The news expected of an action; it may depend on the backend's dialog units (click points).
using Expected = std::function<std::vector<Message>(BaseUnits)>;

Expected exactly(std::vector<Message> messages) {
    return [messages](BaseUnits) { return messages; };
}

struct Case {
    const char* name;
    const DialogTemplate* tmpl;
    Action setUp;      // runs first and settles; what the dialog hears of it does not count
    Action act;        // then this, settled too
    Expected heard;    // the news of act, in order; none: the check below says what counts
    int result;        // the modal result; -1 when the dialog is still open after act
    Action check = {}; // more to check after act, in the running dialog
    // Runs once the dialog is gone (the driver settles after it); the dialog hears nothing more.
    std::function<void(BackendDriver&)> afterTheWindow = {};
};

void nothing(BackendDriver&, ProbeDialog&) {}

Action focusIs(int id) {
    return [id](BackendDriver& driver, ProbeDialog&) { EXPECT_EQ(driver.focusedControl(), id); };
}

// Seek trackbar on 0..100 at 20, painted.
void seekAtTwenty(BackendDriver&, ProbeDialog& dialog) {
    trackbarOf(dialog, kSeek).setRange(0, 100, Redraw::Yes);
    trackbarOf(dialog, kSeek).setPosition(20, Redraw::Yes);
}

Action setPosition(int position, Redraw redraw) {
    return [=](BackendDriver&, ProbeDialog& dialog) {
        trackbarOf(dialog, kSeek).setPosition(position, redraw);
    };
}

// Takes the seek thumb, which stands at the position, and drags it there: one paint. Then lets go.
Action dragToWhereItStands(int position) {
    return [position](BackendDriver& driver, ProbeDialog& dialog) {
        driver.drag(kSeek, position);
        driver.settle();
        EXPECT_EQ(news(dialog.heard), std::vector<std::string>{describe(customDraw(kSeek))})
            << "the pressed thumb paints";
        dialog.heard.clear();
        driver.release(kSeek);
    };
}

// After a release: the released-capture notification first; a toolkit may repaint the let-go
// thumb after it, nothing else; the thumb where it stood.
Action releasedThere(int position) {
    return [position](BackendDriver&, ProbeDialog& dialog) {
        auto heard = news(dialog.heard);
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.front(), describe(releasedCapture(kSeek)));
        for (std::size_t at = 1; at < heard.size(); ++at)
            EXPECT_EQ(heard[at], describe(customDraw(kSeek)));
        EXPECT_EQ(trackbarOf(dialog, kSeek).position(), position);
    };
}

MessagePortRef g_keptPort; // the port of a window that is gone, for the cases that post to it

std::vector<std::string> describeAll(const std::vector<Message>& heard) {
    std::vector<std::string> described;
    for (const auto& message : heard)
        described.push_back(describe(message));
    return described;
}

// A dialog ended one way (its command is the last the dialog hears) while each trackbar and the
// dialog have a paint coming and a timer runs. From the command that ends it on, the dialog hears
// nothing: not those paints or ticks, not a completion posted afterwards, not the user's clicks,
// keys, drags or the close box on the window that is still on screen.
Case endedBy(const char* name, Action end, int command) {
    return {name,
            &kQuit,
            seekAtTwenty,
            [end](BackendDriver& driver, ProbeDialog& dialog) {
                trackbarOf(dialog, kSeek).setPosition(40, Redraw::Yes);
                dialog.invalidate({0, 0, 2000, 2000}, Erase::Yes);
                dialog.startTimer(1, 1);
                end(driver, dialog);
            },
            exactly({clicked(command)}),
            command,
            [command](BackendDriver& driver, ProbeDialog& dialog) {
                auto ending = std::find(dialog.heard.begin(), dialog.heard.end(), clicked(command));
                ASSERT_NE(ending, dialog.heard.end());
                EXPECT_EQ(describeAll({ending + 1, dialog.heard.end()}), std::vector<std::string>{})
                    << "heard after the end";
                dialog.heard.clear();
                driver.letTimePass(std::chrono::milliseconds(30));
                driver.post(mciNotify(1));
                driver.click(middleOf(*kQuit.control(kGo), driver.baseUnits()));
                driver.key(DialogKey::Escape, kEdit);
                driver.drag(kOther, 10);
                driver.release(kOther);
                driver.closeBox();
                driver.settle();
                EXPECT_EQ(describeAll(dialog.heard), std::vector<std::string>{})
                    << "heard once ended";
            }};
}

Action pressKey(DialogKey key) {
    return [key](BackendDriver& driver, ProbeDialog&) { driver.key(key, kEdit); };
}

// The timers the dialog heard, in order, are these.
Action ticksAre(std::vector<WParam> expected) {
    return [expected](BackendDriver&, ProbeDialog& dialog) {
        std::vector<WParam> ticks;
        for (const auto& message : dialog.heard)
            if (message.id == WM_TIMER)
                ticks.push_back(message.wParam);
        EXPECT_EQ(ticks, expected);
    };
}

void stopEachTimerInItsHandler(ProbeDialog& dialog, const Message& message) {
    if (message.id == WM_TIMER)
        dialog.killTimer(static_cast<unsigned>(message.wParam));
}

// Time enough for a timer of a few milliseconds to fall due on a busy machine; on the script's
// clock it passes at once.
constexpr std::chrono::milliseconds kAWhile{200};

const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        // Enter and Escape.
        {"EnterInAnEditIsIdokWithoutADefaultButton", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Enter, kEdit); },
         exactly({clicked(IDOK)}), IDOK},
        {"EnterOnATrackbarIsIdokWithoutADefaultButton", &kPlain,
         [](BackendDriver&, ProbeDialog& dialog) { dialog.setFocusTo(kOther); },
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Enter, kOther); },
         exactly({clicked(IDOK)}), IDOK},
        {"EnterOnAPushButtonPressesIt", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Enter, kGo); },
         exactly({clicked(kGo)}), -1},
        {"EscapeIsIdcancel", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Escape, kEdit); },
         exactly({clicked(IDCANCEL)}), IDCANCEL},
        {"EscapeOnAPushButtonIsIdcancel", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Escape, kGo); },
         exactly({clicked(IDCANCEL)}), IDCANCEL},
        {"EnterInAnEditPressesTheDefaultButton", &kWithDefault, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Enter, kEdit); },
         exactly({clicked(kApply)}), -1},
        {"EnterOnAnotherPushButtonPressesThatOne", &kWithDefault, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Enter, kGo); },
         exactly({clicked(kGo)}), -1},
        {"EnterOnTheDefaultButtonPressesIt", &kWithDefault, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Enter, kApply); },
         exactly({clicked(kApply)}), -1},
        {"EscapeIsIdcancelWithADefaultButton", &kWithDefault, nothing,
         [](BackendDriver& driver, ProbeDialog&) { driver.key(DialogKey::Escape, kEdit); },
         exactly({clicked(IDCANCEL)}), IDCANCEL},

        // Clicks: a control takes its own; the background, static labels and disabled controls
        // give the dialog a WM_LBUTTONDOWN with the point.
        {"ClickOnTheBackgroundReachesTheDialog", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) {
             driver.click({2, 2});
         },
         exactly({backgroundClick({2, 2})}), -1},
        {"ClickOnAStaticLabelReachesTheDialog", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) {
             driver.click(middleOfLabel(driver.baseUnits()));
         },
         [](BaseUnits units) {
             return std::vector<Message>{backgroundClick(middleOfLabel(units))};
         },
         -1},
        {"ClickOnADisabledButtonReachesTheDialog", &kPlain,
         [](BackendDriver&, ProbeDialog& dialog) { dialog.host().setEnabled(kOff, false); },
         [](BackendDriver& driver, ProbeDialog&) {
             driver.click(middleOf(kOff, driver.baseUnits()));
         },
         [](BaseUnits units) {
             return std::vector<Message>{backgroundClick(middleOf(kOff, units))};
         },
         -1},
        {"ClickOnAButtonIsItsCommand", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) {
             driver.click(middleOf(kGo, driver.baseUnits()));
         },
         exactly({clicked(kGo)}), -1, focusIs(kGo)},
        {"ClickOnAnEditFocusesIt", &kPlain,
         [](BackendDriver&, ProbeDialog& dialog) { dialog.setFocusTo(kGo); },
         [](BackendDriver& driver, ProbeDialog&) {
             driver.click(middleOf(kEdit, driver.baseUnits()));
         },
         exactly({}), -1, focusIs(kEdit)},

        {"ADisabledControlLetsTheClickThroughToTheOtherOneThere", &kOverlap,
         [](BackendDriver&, ProbeDialog& dialog) { dialog.host().setEnabled(kSecond, false); },
         [](BackendDriver& driver, ProbeDialog&) {
             driver.click(sharedCorner(driver.baseUnits()));
         },
         exactly({clicked(kFirst)}), -1},

        // A trackbar tells the dialog of each paint before it paints, exactly when the platform
        // control would paint.
        {"TrackbarMovedWithRedrawPaintsOnce", &kPlain, seekAtTwenty, setPosition(40, Redraw::Yes),
         exactly({customDraw(kSeek)}), -1},
        {"TrackbarMovedTwiceBeforeThePaintPaintsOnce", &kPlain, seekAtTwenty,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             setPosition(40, Redraw::Yes)(driver, dialog);
             setPosition(41, Redraw::Yes)(driver, dialog);
         },
         exactly({customDraw(kSeek)}), -1},
        {"TrackbarSetWhereItIsPaintsNothing", &kPlain, seekAtTwenty, setPosition(20, Redraw::Yes),
         exactly({}), -1},
        {"TrackbarMovedWithoutRedrawPaintsNothing", &kPlain, seekAtTwenty,
         setPosition(40, Redraw::No), exactly({}), -1},
        {"TrackbarRangeWithRedrawPaints", &kPlain, seekAtTwenty,
         [](BackendDriver&, ProbeDialog& dialog) {
             trackbarOf(dialog, kSeek).setRange(1, 500, Redraw::Yes);
         },
         exactly({customDraw(kSeek)}), -1},
        {"TrackbarRangeWithoutRedrawPaintsNothing", &kPlain, seekAtTwenty,
         [](BackendDriver&, ProbeDialog& dialog) {
             trackbarOf(dialog, kSeek).setRange(1, 500, Redraw::No);
         },
         exactly({}), -1},
        {"TrackbarDisabledPaints", &kPlain, seekAtTwenty,
         [](BackendDriver&, ProbeDialog& dialog) { dialog.host().setEnabled(kSeek, false); },
         exactly({customDraw(kSeek)}), -1},
        {"TrackbarEnabledWhenEnabledPaintsNothing", &kPlain, seekAtTwenty,
         [](BackendDriver&, ProbeDialog& dialog) { dialog.host().setEnabled(kSeek, true); },
         exactly({}), -1},
        {"WholeDialogInvalidatedPaintsEveryTrackbarInTemplateOrder", &kPlain, seekAtTwenty,
         [](BackendDriver&, ProbeDialog& dialog) {
             dialog.invalidate({0, 0, 2000, 2000}, Erase::Yes);
         },
         exactly({customDraw(kSeek), customDraw(kOther)}), -1},
        {"AreaOverOneTrackbarInvalidatedPaintsThatOne", &kPlain, seekAtTwenty,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             Point at = middleOf(kSeek, driver.baseUnits());
             dialog.invalidate({at.x, at.y, at.x + 1, at.y + 1}, Erase::Yes);
         },
         exactly({customDraw(kSeek)}), -1},
        {"AreaAwayFromTrackbarsInvalidatedPaintsNoTrackbar", &kPlain, seekAtTwenty,
         [](BackendDriver&, ProbeDialog& dialog) {
             dialog.invalidate({0, 0, 4, 4}, Erase::Yes);
         },
         exactly({}), -1},
        // The user's hand on the thumb paints even where the thumb stays: the pressed thumb is
        // drawn. (A position the program sets there paints nothing, above.)
        {"DraggingToWhereTheThumbStandsPaints", &kPlain, seekAtTwenty, dragToWhereItStands(20),
         nullptr, -1, releasedThere(20)},
        {"DraggingToTheMaximumWhereTheThumbStandsPaints", &kPlain,
         [](BackendDriver&, ProbeDialog& dialog) {
             trackbarOf(dialog, kSeek).setRange(0, 100, Redraw::Yes);
             trackbarOf(dialog, kSeek).setPosition(100, Redraw::Yes);
         },
         dragToWhereItStands(100), nullptr, -1, releasedThere(100)},
        {"DraggingPaintsAndReleasingNotifiesReleasedCapture", &kPlain, seekAtTwenty,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             driver.drag(kSeek, 70);
             driver.settle();
             EXPECT_EQ(trackbarOf(dialog, kSeek).position(), 70);
             EXPECT_NE(std::find(dialog.heard.begin(), dialog.heard.end(), customDraw(kSeek)),
                       dialog.heard.end())
                 << "the moving thumb paints";
             dialog.heard.clear();
             driver.release(kSeek);
         },
         nullptr, -1,
         [](BackendDriver&, ProbeDialog& dialog) {
             // A toolkit may repaint the let-go thumb after the notification; nothing else.
             auto heard = news(dialog.heard);
             ASSERT_FALSE(heard.empty());
             EXPECT_EQ(heard.front(), describe(releasedCapture(kSeek)));
             for (std::size_t at = 1; at < heard.size(); ++at)
                 EXPECT_EQ(heard[at], describe(customDraw(kSeek)));
             EXPECT_EQ(trackbarOf(dialog, kSeek).position(), 70);
         }},

        // Posted messages: from any thread, handled before paints, dropped once the window is gone.
        {"PostedFromAnotherThreadArrives", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) {
             std::thread poster([&driver] { driver.post(mciNotify(1)); });
             poster.join();
         },
         exactly({mciNotify(1)}), -1},
        {"PostedMessagesRunBeforePendingPaints", &kPlain, seekAtTwenty,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             setPosition(33, Redraw::Yes)(driver, dialog);
             driver.post(mciNotify(2));
         },
         exactly({mciNotify(2), customDraw(kSeek)}), -1},
        {"PostedBeforeTheDialogEndsIsNotHandled", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             driver.post(mciNotify(1));
             dialog.endDialog(IDCANCEL);
         },
         exactly({}), IDCANCEL},
        {"PostedAfterTheWindowIsGoneIsDropped", &kPlain, nothing,
         [](BackendDriver&, ProbeDialog& dialog) { g_keptPort = dialog.messagePort(); },
         exactly({}), -1, nothing,
         [](BackendDriver&) {
             ASSERT_TRUE(g_keptPort);
             g_keptPort->post(mciNotify(1));
             std::thread poster([] { g_keptPort->post(mciNotify(2)); });
             poster.join();
             g_keptPort.reset();
         }},

        // The window's loop: timers fall due in the order of their times, and their handlers may
        // stop them, start them again or end the dialog; a handler's post waits until it is done.
        {"ATimerStoppedInItsOwnHandlerFiresOnce", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             dialog.onHeard = stopEachTimerInItsHandler;
             dialog.startTimer(1, 5);
             driver.letTimePass(kAWhile);
         },
         nullptr, -1, ticksAre({1})},
        {"ATimerStartedAgainInItsOwnHandlerRunsOnTheNewPeriod", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             dialog.onHeard = [](ProbeDialog& self, const Message& message) {
                 if (message.id == WM_TIMER)
                     self.startTimer(1, 60000);
             };
             dialog.startTimer(1, 5);
             driver.letTimePass(kAWhile);
         },
         nullptr, -1, ticksAre({1})},
        {"TimersFallDueInTheOrderOfTheirTimes", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             dialog.onHeard = stopEachTimerInItsHandler;
             dialog.startTimer(1, 60);
             dialog.startTimer(2, 5);
             driver.letTimePass(kAWhile);
         },
         nullptr, -1, ticksAre({2, 1})},
        {"ATimerStoppedBeforeItIsDueNeverFires", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             dialog.startTimer(1, 5);
             dialog.startTimer(2, 5);
             dialog.killTimer(1);
             dialog.onHeard = stopEachTimerInItsHandler;
             driver.letTimePass(kAWhile);
         },
         nullptr, -1, ticksAre({2})},
        {"ATimerHandlerThatEndsTheDialogHasTheLastWord", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             dialog.onHeard = [](ProbeDialog& self, const Message& message) {
                 if (message.id == WM_TIMER)
                     self.endDialog(IDOK);
             };
             dialog.startTimer(1, 5);
             driver.letTimePass(kAWhile);
             driver.post(mciNotify(1));
         },
         exactly({}), IDOK, ticksAre({1})},
        {"PostedFromAHandlerArrivesOnceTheHandlerIsDone", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog& dialog) {
             dialog.onHeard = [](ProbeDialog& self, const Message& message) {
                 if (message != clicked(kGo))
                     return;
                 self.postMessage(mciNotify(3));
                 self.heard.push_back(mciNotify(4)); // what the handler does after posting
             };
             driver.click(middleOf(kGo, driver.baseUnits()));
         },
         exactly({clicked(kGo), mciNotify(4), mciNotify(3)}), -1},
        {"PostedFromAnotherThreadArriveInTheOrderPosted", &kPlain, nothing,
         [](BackendDriver& driver, ProbeDialog&) {
             std::thread poster([&driver] {
                 for (WParam code : {5, 3, 4, 1, 2})
                     driver.post(mciNotify(code));
             });
             poster.join();
         },
         exactly({mciNotify(5), mciNotify(3), mciNotify(4), mciNotify(1), mciNotify(2)}), -1},

        // However the dialog ends, it hears nothing more.
        endedBy(
            "EndedByItsQuitButtonItHearsNothingMore",
            [](BackendDriver& driver, ProbeDialog&) {
                driver.click(middleOf(*kQuit.control(IDCANCEL), driver.baseUnits()));
            },
            IDCANCEL),
        endedBy("EndedByEscapeItHearsNothingMore", pressKey(DialogKey::Escape), IDCANCEL),
        endedBy("EndedByEnterItHearsNothingMore", pressKey(DialogKey::Enter), IDOK),
        endedBy(
            "EndedByTheCloseBoxItHearsNothingMore",
            [](BackendDriver& driver, ProbeDialog&) { driver.closeBox(); }, IDCANCEL),
    };
    return table;
}

struct Backend {
    const char* name;
    DriverFactory make;
};

const std::array kBackends{Backend{"Headless", makeHeadlessDriver}, Backend{"Qt", makeQtDriver}};

class DialogManagerConformance
    : public testing::TestWithParam<std::tuple<std::size_t, std::size_t>> {};

TEST_P(DialogManagerConformance, Case) {
    const Backend& backend = kBackends[std::get<0>(GetParam())];
    const Case& row = cases()[std::get<1>(GetParam())];
    auto driver = backend.make();
    ProbeDialog dialog(*row.tmpl);
    std::vector<std::string> heard;
    std::vector<std::string> expected;
    bool acted = false;
    int result = driver->run(dialog, {[&] {
                                 row.setUp(*driver, dialog);
                                 driver->settle();
                                 dialog.heard.clear();
                                 row.act(*driver, dialog);
                                 driver->settle();
                                 acted = true;
                                 heard = news(dialog.heard);
                                 if (row.heard)
                                     for (const auto& message : row.heard(driver->baseUnits()))
                                         expected.push_back(describe(message));
                                 if (row.check)
                                     row.check(*driver, dialog);
                             }});
    ASSERT_TRUE(acted);
    if (row.heard) {
        EXPECT_EQ(heard, expected);
    }
    EXPECT_EQ(result, row.result);
    if (row.afterTheWindow) {
        std::size_t before = dialog.heard.size();
        row.afterTheWindow(*driver);
        driver->settle();
        EXPECT_EQ(dialog.heard.size(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DialogManagerConformance,
    testing::Combine(testing::Range<std::size_t>(0, kBackends.size()),
                     testing::Range<std::size_t>(0, cases().size())),
    [](const testing::TestParamInfo<DialogManagerConformance::ParamType>& param) {
        return std::string(kBackends[std::get<0>(param.param)].name) + "_" +
               cases()[std::get<1>(param.param)].name;
    });

// The first show: the dialog paints, then every trackbar announces its first paint, once each and
// in template order.
class FirstShow : public testing::TestWithParam<std::size_t> {};

TEST_P(FirstShow, PaintsTheDialogThenEachTrackbarOnceInTemplateOrder) {
    auto driver = kBackends[GetParam()].make();
    ProbeDialog dialog(kPlain);
    driver->run(dialog, {[&] { driver->settle(); }});
    auto firstPaint = std::find(dialog.heard.begin(), dialog.heard.end(), Message{WM_PAINT});
    ASSERT_NE(firstPaint, dialog.heard.end());
    std::vector<std::string> trackbarsFirst{describe(customDraw(kSeek)),
                                            describe(customDraw(kOther))};
    EXPECT_EQ(news(dialog.heard, static_cast<std::size_t>(firstPaint - dialog.heard.begin())),
              trackbarsFirst);
    EXPECT_EQ(news(dialog.heard), trackbarsFirst) << "nothing is news before the first paint";
}

INSTANTIATE_TEST_SUITE_P(Backends, FirstShow, testing::Range<std::size_t>(0, kBackends.size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                             return std::string(kBackends[param.param].name);
                         });

} // namespace
} // namespace conformance
