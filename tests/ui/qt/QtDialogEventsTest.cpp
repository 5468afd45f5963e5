// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaNumbers.h"
#include "res/Resources.h"
#include "support/qt/QtHarness.h"
#include "ui/qt/TrackbarWidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using namespace qt_testing;
using ui::commandMessage;
using ui::notifyMessage;

namespace {

// Drives the player dialog with simulated mouse and keyboard input and checks which window
// messages reach it, how it ends and what it leaves behind. Every run builds its own QtHarness and
// hands runPlayer a list of steps; a later step sees the dialog as the earlier ones left it. The
// steps copy what they need from live widgets into locals, while the harness records messages,
// boxes, nested dialogs and volume writes. Most expectations are therefore checked after runPlayer
// returns. Steps that look at message order or at paints clear harness.messages first, so that
// set-up traffic does not count.
void clickAt(QtHarness::Host& host, QPoint at) {
    // Sent to the QWindow and not to a widget, so Qt does its own hit test and `at` must be in
    // window coordinates. A click sent straight to a control would skip the routing these tests
    // examine.
    QTest::mouseClick(host.window().windowHandle(), Qt::LeftButton, {}, at);
}

// The message expected from a left press at the given point. The position is part of the message,
// so a count of it finds only a press at exactly that point.
ui::Message backgroundClick(QPoint at) {
    return ui::mouseMessage(ui::WM_LBUTTONDOWN, ui::MK_LBUTTON, {at.x(), at.y()});
}

} // namespace

TEST(QtDialogEvents, AClickOnPlayIsItsButtonCommandOnlyWhileEnabled) {
    QtHarness harness;
    harness.runPlayer({
        [](QtHarness::Host& host, ObservedPlayer&) {
            clickAt(host, centerOf(*host.controlWidget(res::IDC_PLAY))); // disabled at start
        },
        [](QtHarness::Host& host, ObservedPlayer& dialog) {
            EXPECT_EQ(host.window().findChildren<QPushButton*>().size(), 9);
            dialog.m_btnPlay.setEnabled(true);
            clickAt(host, centerOf(*host.controlWidget(res::IDC_PLAY)));
        },
    });
    EXPECT_FALSE(harness.timedOut);
    // Counted over both steps: a command from the click on the disabled button would make this 2,
    // a lost click on the enabled one 0.
    EXPECT_EQ(harness.count(commandMessage(res::IDC_PLAY, ui::BN_CLICKED)), 1u);
}

TEST(QtDialogEvents, ADoubleClickOnAListLineSelectsItAndSendsTheDoubleClick) {
    QtHarness harness;
    // No valid line index, so the check below cannot pass on a step that never ran.
    int selected = -2;
    harness.runPlayer({
        [](QtHarness::Host&, ObservedPlayer& dialog) {
            for (const char* line : {"1 a.wav 10", "2 b.mp3 20", "3 c.mid 30"})
                dialog.m_listSongs.insertString(-1, line);
        },
        [&](QtHarness::Host& host, ObservedPlayer& dialog) {
            auto* list = qobject_cast<QListWidget*>(host.controlWidget(res::IDC_SONG_LIST));
            // visualItemRect gives viewport coordinates, which is why the double-click goes to the
            // list's viewport and not to the list widget itself. Item 1 is the second line, the
            // index expected in `selected`.
            QPoint line = list->visualItemRect(list->item(1)).center();
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line);
            selected = dialog.m_listSongs.currentSelection();
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(harness.count(commandMessage(res::IDC_SONG_LIST, ui::LBN_DBLCLK)), 1u);
    EXPECT_EQ(selected, 1);
}

TEST(QtDialogEvents, DraggingTheSeekThumbRepaintsItAndReleasingSendsReleasedCapture) {
    QtHarness harness;
    int positionAtRelease = -1;
    std::size_t drawsBeforeRelease = 0;
    harness.runPlayer({
        [](QtHarness::Host&, ObservedPlayer& dialog) {
            // With a range of 0 to 100 the position reads as a percentage of the track: a drag to
            // the middle must land near 50.
            dialog.m_sliderSeek.setRange(0, 100, ui::Redraw::Yes);
            dialog.m_sliderSeek.setPosition(0, ui::Redraw::Yes);
        },
        [&](QtHarness::Host& host, ObservedPlayer& dialog) {
            // Setting the range and position may already have painted the trackbar; only paints
            // caused by the drag may count.
            harness.messages.clear();
            QWidget* seek = host.controlWidget(res::IDC_SEEK);
            QWindow* window = host.window().windowHandle();
            // At position 0 the thumb stands at the left end, so a point 6 pixels in, at half
            // height, is on it. Both points are mapped to the window because the events are sent
            // to its QWindow.
            QPoint thumb = seek->mapTo(&host.window(), QPoint(6, seek->height() / 2));
            QPoint target =
                seek->mapTo(&host.window(), QPoint(seek->width() / 2, seek->height() / 2));
            QTest::mousePress(window, Qt::LeftButton, {}, thumb);
            QTest::mouseMove(window, target);
            // Lets the drag's repaint happen before the count is taken. The button is still down
            // here, so the draws counted next cannot come from the release.
            settle();
            drawsBeforeRelease = harness.count(notifyMessage(res::IDC_SEEK, ui::NM_CUSTOMDRAW));
            QTest::mouseRelease(window, Qt::LeftButton, {}, target);
            positionAtRelease = dialog.m_sliderSeek.position();
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_GE(drawsBeforeRelease, 1u);
    // The bounds are loose because the thumb's size and the spot where it was grabbed shift the
    // result away from an exact 50.
    EXPECT_GT(positionAtRelease, 30);
    EXPECT_LT(positionAtRelease, 70);
    ASSERT_FALSE(harness.messages.empty());
    EXPECT_EQ(harness.count(notifyMessage(res::IDC_SEEK, ui::NM_RELEASEDCAPTURE)), 1u);
}

TEST(QtDialogEvents, OnlyClicksThatNoControlTakesReachTheDialogAsBackgroundClicks) {
    // The point is a function because it depends on the laid-out controls, which can be asked for
    // only inside a running step.
    struct Case {
        const char* where;
        std::function<QPoint(QtHarness::Host&)> point;
        bool reachesDialog;
    };
    // A label and a disabled button do not take the click, so it falls through to the dialog just
    // as on empty background. Enabled controls keep it.
    const std::vector<Case> cases{
        {"empty background", [](QtHarness::Host&) { return QPoint(4, 4); }, true},
        {"label L",
         [](QtHarness::Host& host) {
             // Dialog units become pixels by quarters of the horizontal base unit and eighths of
             // the vertical one. With base units of 8 by 16, for example, this gives 25 * 8 / 4 +
             // 2 = 52 and 193 * 16 / 8 + 3 = 389; the added pixels move the point inside the
             // label's corner.
             auto units = host.baseUnits();
             return QPoint(25 * units.x / 4 + 2, 193 * units.y / 8 + 3);
         },
         true},
        {"disabled PLAY",
         [](QtHarness::Host& host) { return centerOf(*host.controlWidget(res::IDC_PLAY)); }, true},
        {"edit 1003",
         [](QtHarness::Host& host) { return centerOf(*host.controlWidget(res::IDC_STATUS)); },
         false},
        {"list box",
         [](QtHarness::Host& host) { return centerOf(*host.controlWidget(res::IDC_SONG_LIST)); },
         false},
        {"trackbar 1020",
         [](QtHarness::Host& host) { return centerOf(*host.controlWidget(res::IDC_LEFT_VOLUME)); },
         false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        QtHarness harness;
        QPoint at;
        std::string status;
        harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer& dialog) {
            at = row.point(host);
            clickAt(host, at);
            status = dialog.itemText(res::IDC_STATUS);
        }});
        EXPECT_FALSE(harness.timedOut);
        EXPECT_EQ(harness.count(backgroundClick(at)), row.reachesDialog ? 1u : 0u);
        // The dialog's answer to a background click is this status text, so it shows that the
        // message was handled as well as recorded.
        EXPECT_EQ(status, row.reachesDialog ? " ahoahomann " : "");
    }
}

TEST(QtDialogEvents, EnterWithLettersInAnIntegerEditWarnsAndKeepsTheDialogOpen) {
    QtHarness harness;
    bool openAfterEnter = false;
    QWidget* focusAfterEnter = nullptr;
    QWidget* edit1007 = nullptr;
    int result = harness.runPlayer({
        [&](QtHarness::Host& host, ObservedPlayer&) {
            edit1007 = host.controlWidget(res::IDC_SPARE);
            edit1007->setFocus();
            QTest::keyClicks(edit1007, "abc");
            QTest::keyClick(edit1007, Qt::Key_Return);
        },
        [&](QtHarness::Host& host, ObservedPlayer&) {
            // Runs as a separate step, once Enter and its message box have been dealt with.
            openAfterEnter = !host.hasEnded() && host.window().isVisible();
            focusAfterEnter = host.window().focusWidget();
            // Ends the dialog, which accounts for the IDCANCEL expected below; an accepted Enter
            // would have given IDOK.
            QTest::keyClick(focusAfterEnter, Qt::Key_Escape);
        },
    });
    EXPECT_FALSE(harness.timedOut);
    // Must stop the test on failure, since the next lines index the first box.
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text, "整数を入力してください。");
    EXPECT_EQ(harness.boxes[0].title, "sorvanti");
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(focusAfterEnter, edit1007);
    EXPECT_EQ(result, ui::IDCANCEL);
}

TEST(QtDialogEvents, EnterInAnEditWithIntegersEndsTheDialogWithOk) {
    QtHarness harness;
    int result = harness.runPlayer({[](QtHarness::Host& host, ObservedPlayer&) {
        // The keypad's Enter is a different Qt key from Return and must count as the default
        // button too. Nothing is typed first, so the edits still hold their initial values.
        QTest::keyClick(host.window().focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(result, ui::IDOK);
}

TEST(QtDialogEvents, EnterOnAPushButtonPressesThatButton) {
    QtHarness harness;
    int result = harness.runPlayer({[](QtHarness::Host& host, ObservedPlayer&) {
        QWidget* slash = host.controlWidget(res::IDC_SLASH);
        slash->setFocus();
        QTest::keyClick(slash, Qt::Key_Return);
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(harness.count(commandMessage(res::IDC_SLASH, ui::BN_CLICKED)), 1u);
    // The focused button takes Enter in place of the default one; an OK command here would also
    // have ended the dialog.
    EXPECT_EQ(harness.count(commandMessage(ui::IDOK, ui::BN_CLICKED)), 0u);
    EXPECT_EQ(result, -1); // still open when the steps ran out
}

TEST(QtDialogEvents, TheCloseBoxAndAltF4GoThroughCloseAndRestoreTheStartUpVolume) {
    const std::vector<std::pair<const char*, std::function<void(QtHarness::Host&)>>> ways{
        {"close box", [](QtHarness::Host& host) { host.window().close(); }},
        {"Alt+F4",
         [](QtHarness::Host& host) {
             QTest::keyClick(host.window().focusWidget(), Qt::Key_F4, Qt::AltModifier);
         }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // The low word is the left volume and the high word the right: left 0x2000, right 0x4000.
        // Moving the left slider to 0x1000 makes it 0x40001000, so a restored 0x40002000 can be
        // told from an unrestored value.
        QtHarness harness(0x40002000);
        int result = harness.runPlayer({
            [](QtHarness::Host&, ObservedPlayer& dialog) {
                dialog.m_sliderLeft.setPosition(0x1000, ui::Redraw::Yes);
            },
            [&](QtHarness::Host& host, ObservedPlayer&) {
                harness.messages.clear();
                close(host);
            },
        });
        EXPECT_FALSE(harness.timedOut);
        EXPECT_EQ(result, ui::IDCANCEL);
        std::vector<ui::Message> expected{{ui::WM_SYSCOMMAND, ui::SC_CLOSE, 0},
                                          {ui::WM_CLOSE, 0, 0},
                                          commandMessage(ui::IDCANCEL, ui::BN_CLICKED)};
        auto& seen = harness.messages;
        // std::search wants the three messages next to each other and in this order, so another
        // recorded message between them fails the test.
        auto found = std::search(seen.begin(), seen.end(), expected.begin(), expected.end());
        EXPECT_NE(found, seen.end());
        ASSERT_FALSE(harness.volume.writes().empty());
        EXPECT_EQ(harness.volume.writes().back(), 0x40002000u);
    }
}

// Unlike the close box, Escape goes to cancel without WM_CLOSE, and the start-up volume is not put
// back: the last write keeps the left slider's 0x1000 beside the right's 0x4000.
TEST(QtDialogEvents, EscapeEndsTheDialogWithCancelAndKeepsTheBalance) {
    QtHarness harness(0x40002000);
    int result = harness.runPlayer({
        [](QtHarness::Host&, ObservedPlayer& dialog) {
            dialog.m_sliderLeft.setPosition(0x1000, ui::Redraw::Yes);
        },
        [](QtHarness::Host& host, ObservedPlayer&) {
            QTest::keyClick(host.window().focusWidget(), Qt::Key_Escape);
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(result, ui::IDCANCEL);
    EXPECT_EQ(harness.count({ui::WM_CLOSE, 0, 0}), 0u);
    ASSERT_FALSE(harness.volume.writes().empty());
    EXPECT_EQ(harness.volume.writes().back(), 0x40001000u);
}

TEST(QtDialogEvents, TheWindowMenuEndsWithTheAboutEntryWhichOpensTheAboutBox) {
    // The window menu opens on a right-click on the background, on Alt+Space, and on the keys
    // that open a context menu: Shift+F10 and the Menu key, whichever control has the focus.
    const std::vector<std::pair<const char*, std::function<void(QtHarness::Host&)>>> ways{
        {"right-click",
         [](QtHarness::Host& host) {
             QTest::mouseClick(host.window().windowHandle(), Qt::RightButton, {}, QPoint(4, 4));
         }},
        {"Alt+Space",
         [](QtHarness::Host& host) {
             QTest::keyClick(host.window().focusWidget(), Qt::Key_Space, Qt::AltModifier);
         }},
        {"Shift+F10",
         [](QtHarness::Host& host) {
             QTest::keyClick(host.window().focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
         }},
        {"the Menu key",
         [](QtHarness::Host& host) { QTest::keyClick(host.window().focusWidget(), Qt::Key_Menu); }},
        {"the Menu key in an edit",
         [](QtHarness::Host& host) {
             QWidget* edit = host.controlWidget(res::IDC_WINDOW_ID);
             edit->setFocus(Qt::OtherFocusReason);
             QTest::keyClick(edit, Qt::Key_Menu);
         }},
        // What the X11 platform makes of the Menu key before the key itself arrives.
        {"the keyboard's context-menu request in an edit",
         [](QtHarness::Host& host) {
             QWidget* edit = host.controlWidget(res::IDC_WINDOW_ID);
             edit->setFocus(Qt::OtherFocusReason);
             // Sent directly to the edit, because a QLineEdit would otherwise answer such a
             // request with its own editing menu; the window menu must come up instead.
             QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                       edit->mapToGlobal(QPoint(2, 2)));
             QCoreApplication::sendEvent(edit, &request);
         }},
    };
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        QtHarness harness;
        QString lastEntry;
        bool menuShown = false;
        harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
            auto actions = host.window().windowMenu().actions();
            // Guards the index of the entry before the last, which needs at least two actions.
            ASSERT_GE(actions.size(), 2);
            EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
            lastEntry = actions.back()->text();
            // Choose the last entry from the keyboard once the menu is up.
            QTimer::singleShot(0, [&] {
                QWidget* popup = QApplication::activePopupWidget();
                menuShown = popup != nullptr;
                // Without a popup there is nothing to send keys to; menuShown stays false and
                // fails the test after the run.
                if (!popup)
                    return;
                // With no entry highlighted yet, Up goes to the last one in a QMenu.
                QTest::keyClick(popup, Qt::Key_Up);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            open(host);
        }});
        EXPECT_FALSE(harness.timedOut);
        EXPECT_TRUE(menuShown);
        EXPECT_EQ(lastEntry, "Sorvanti のﾊﾞｰｼﾞｮﾝ情報(&A)...");
        EXPECT_EQ(harness.count({ui::WM_SYSCOMMAND, 16, 0}), 1u);
        // Equality with the whole list also proves that the box opened once and that no other
        // nested dialog did.
        EXPECT_EQ(harness.nestedDialogs, std::vector<int>{100});
    }
}

TEST(QtDialogEvents, TimersTickOnTheEventLoopAndPostsFromAnotherThreadArriveOnIt) {
    QtHarness harness;
    std::thread::id handlerThread;
    harness.runPlayer({[&](QtHarness::Host&, ObservedPlayer& dialog) {
        dialog.startTimer(7, 5);
        // Two ticks, not one, show that the timer repeats.
        EXPECT_TRUE(waitUntil([&] { return harness.count({ui::WM_TIMER, 7, 0}) >= 2; }));
        // Stopped before the post, so that no further tick competes with the posted message for
        // the thread read below.
        dialog.killTimer(7);
        auto port = dialog.messagePort();
        std::thread poster([port] { port->post({mm::MM_MCINOTIFY, 1, 42}); });
        // The event loop's own thread blocks here, so post must return without waiting for
        // delivery, or the two threads would wait for each other. The message is handled only once
        // waitUntil lets events run.
        poster.join();
        EXPECT_TRUE(waitUntil([&] { return harness.count({mm::MM_MCINOTIFY, 1, 42}) == 1; }));
        handlerThread = dialog.lastThread;
    }});
    EXPECT_FALSE(harness.timedOut);
    // runPlayer runs the dialog on the test's thread, so the handler must have run here and not on
    // the poster.
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}
