// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/qt/QtHarness.h"
#include "ui/qt/DialogFont.h"
#include "ui/qt/QtText.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <set>

using namespace qt_testing;

namespace {

// Turns the edges that controlRect computes into the position and size that QRect's four-argument
// constructor takes. The right and bottom edges lie just outside the control, so a left of 10 and
// a right of 60 give a width of 50, with no extra pixel added.
QRect expectedRect(const ui::ControlTemplate& row, ui::BaseUnits units) {
    auto rect = ui::controlRect(row, units);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

} // namespace

// The expected values come from the template itself, so moving a control there needs no change
// here. Only the set of disabled controls and the number of labels are fixed in the test.
TEST(QtDialogTemplate, EveryControlStandsWhereTheTemplatePutsItAfterStartUp) {
    QtHarness harness;
    const std::set<int> disabledAtStart{res::IDC_PAUSE, res::IDC_PLAY, res::IDC_EDIT_LIST};
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        const auto& tmpl = res::playerDialogTemplate();
        // Sizes in the template scale with the dialog's font, so the expected pixels are worked
        // out from the units the running host uses.
        auto units = host.baseUnits();
        auto size = ui::dialogSize(tmpl, units);
        EXPECT_EQ(host.window().size(), QSize(size.width, size.height));
        EXPECT_EQ(host.window().windowTitle(), "Sorvanti");
        auto iconSizes = host.window().windowIcon().availableSizes();
        EXPECT_TRUE(iconSizes.contains(QSize(32, 32)));
        EXPECT_TRUE(iconSizes.contains(QSize(16, 16)));
        int labels = 0;
        for (const auto& row : tmpl.controls) {
            if (row.id == ui::kStaticId) {
                // The two labels are children without an id, found by their text and place.
                for (auto* label : host.window().findChildren<QLabel*>())
                    if (label->text() == ui::qt::shownText(row.text) &&
                        label->geometry() == expectedRect(row, units))
                        ++labels;
                continue;
            }
            SCOPED_TRACE(row.id);
            QWidget* widget = host.controlWidget(row.id);
            // ASSERT leaves only this step, not the whole test: the lines below need a widget to
            // look at, while the timeout check after runPlayer still runs.
            ASSERT_NE(widget, nullptr);
            EXPECT_EQ(widget->geometry(), expectedRect(row, units));
            // count gives 1 for the three ids in the set and 0 for the rest, so a control with any
            // other id must be enabled.
            EXPECT_EQ(widget->isEnabled(), !disabledAtStart.count(row.id));
            // Only push buttons are held to the template's caption; for other kinds of control the
            // cast gives null and the check is passed over.
            if (auto* button = qobject_cast<QPushButton*>(widget)) {
                EXPECT_EQ(button->text(), ui::qt::shownText(row.text));
            }
        }
        // A static row without a matching label adds nothing and fails nothing in the loop, so a
        // label that is moved or misworded shows only in this total.
        EXPECT_EQ(labels, 2);
    }});
    EXPECT_FALSE(harness.timedOut);
}

TEST(QtDialogTemplate, EditsShowTheInitialExchangeAndTheWindowNumber) {
    QtHarness harness;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        auto textOf = [&](int id) {
            // The id must name a line edit, since the result of the cast is used without a check.
            return qobject_cast<QLineEdit*>(host.controlWidget(id))->text();
        };
        EXPECT_EQ(textOf(res::IDC_STATUS), "");
        EXPECT_EQ(textOf(res::IDC_EVENT), "");
        EXPECT_EQ(textOf(res::IDC_SPARE), "0");
        EXPECT_EQ(textOf(res::IDC_UNUSED), "");
        // The edit holds the window id as a signed 32-bit number, so the expected text goes
        // through the same narrowing: an id of 0x80000000 would read -2147483648.
        EXPECT_EQ(textOf(res::IDC_WINDOW_ID),
                  QString::number(static_cast<qint32>(host.window().winId())));
    }});
    EXPECT_FALSE(harness.timedOut);
}

TEST(QtDialogTemplate, UsesTheMappedJapaneseFontAndItsBaseUnits) {
    QtHarness harness;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        // QFontInfo tells which font was really found, where QFont would only repeat the name
        // asked for, so a machine without the font fails here.
        QFontInfo info(host.window().font());
        EXPECT_EQ(info.family(), "IPAPGothic");
        // A point is 1/72 inch, so 9 * 96 / 72 = 12 pixels.
        EXPECT_EQ(info.pixelSize(), 12); // 9 points at 96 dpi
        // Measuring again shows that the host took its units from the window's own font. Two equal
        // results could still both be wrong, so the bounds below also hold them to plausible
        // sizes.
        auto units = ui::qt::measureBaseUnits(host.window().font());
        EXPECT_EQ(host.baseUnits().x, units.x);
        EXPECT_EQ(host.baseUnits().y, units.y);
        EXPECT_GE(units.x, 5);
        EXPECT_LE(units.x, 8);
        EXPECT_GE(units.y, 12);
        EXPECT_LE(units.y, 14);
    }});
    EXPECT_FALSE(harness.timedOut);
}

TEST(QtDialogTemplate, TabOrderFollowsTheTemplateAndStartsOnTheFirstEnabledStop) {
    QtHarness harness;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        // focusWidget names the child that has or would get the focus within this window, so the
        // check does not depend on the window being active.
        EXPECT_EQ(host.window().focusWidget(), host.controlWidget(res::IDC_SONG_NAME));
        std::vector<QWidget*> expected;
        // The vector keeps the template's order for the comparison; the set only answers whether a
        // widget met in the chain is a tab stop.
        std::set<QWidget*> stops;
        for (const auto& row : res::playerDialogTemplate().controls) {
            if (row.tabStop) {
                expected.push_back(host.controlWidget(row.id));
                stops.insert(expected.back());
            }
        }
        // One round of the focus chain, without the inner parts of controls.
        std::vector<QWidget*> chain;
        QWidget* widget = expected.front();
        // The focus chain is a ring, so the walk ends when it is back at its start. The test comes
        // after the body because the first widget is also the last one looked for. A stop missing
        // from the ring leaves the chain shorter than expected.
        do {
            if (stops.count(widget))
                chain.push_back(widget);
            widget = widget->nextInFocusChain();
        } while (widget != expected.front());
        EXPECT_EQ(chain, expected);
    }});
    EXPECT_FALSE(harness.timedOut);
}

TEST(QtDialogTemplate, ListBoxKeepsLinesWhereTheyAreInserted) {
    QtHarness harness;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer& dialog) {
        // An index of -1 appends and 0 puts the line first, so the list grows as 3, then 3 1, then
        // 2 3 1. The leading numbers are out of order on purpose: a list that sorted its lines
        // would fail.
        dialog.m_listSongs.insertString(-1, "3 c.wav 10");
        dialog.m_listSongs.insertString(-1, "1 a.wav 10");
        dialog.m_listSongs.insertString(0, "2 b.wav 10");
        auto* list = qobject_cast<QListWidget*>(host.controlWidget(res::IDC_SONG_LIST));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), "2 b.wav 10");
        EXPECT_EQ(list->item(1)->text(), "3 c.wav 10");
        EXPECT_EQ(list->item(2)->text(), "1 a.wav 10");
        dialog.m_listSongs.setCurrentSelection(2);
        EXPECT_EQ(dialog.m_listSongs.currentSelection(), 2);
        // The last line has index 2, so 7 names no line; the selection is then cleared rather than
        // left on 2, and reads as -1.
        dialog.m_listSongs.setCurrentSelection(7);
        EXPECT_EQ(dialog.m_listSongs.currentSelection(), -1);
        dialog.m_listSongs.resetContent();
        EXPECT_EQ(list->count(), 0);
    }});
    EXPECT_FALSE(harness.timedOut);
}

TEST(QtDialogTemplate, TextThatIsNotUtf8ShowsAsCp932ButReadsBackAsItsBytes) {
    QtHarness harness;
    // The byte 0x89 cannot begin a character in UTF-8, so the string cannot pass for UTF-8 and has
    // to be decoded as CP932 for display.
    const std::string cp932 = "\x89\xcc\x82\xa4.mid"; // "歌う.mid" in CP932
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer& dialog) {
        dialog.setItemText(res::IDC_SONG_NAME, cp932);
        EXPECT_EQ(qobject_cast<QLineEdit*>(host.controlWidget(res::IDC_SONG_NAME))->text(),
                  "歌う.mid");
        // The edit's own text encoded as UTF-8 would give other bytes than these, so reading back
        // must return what was set, not a conversion of what is shown.
        EXPECT_EQ(dialog.itemText(res::IDC_SONG_NAME), cp932);
        dialog.m_listSongs.insertString(-1, "1 " + cp932 + " 30");
        EXPECT_EQ(
            qobject_cast<QListWidget*>(host.controlWidget(res::IDC_SONG_LIST))->item(0)->text(),
            "1 歌う.mid 30");
    }});
    EXPECT_FALSE(harness.timedOut);
}
