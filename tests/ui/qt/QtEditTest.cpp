// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/qt/QtHarness.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

using namespace qt_testing;

// Text set into an edit shows from its first character, as the platform's edit shows it, however
// much of it the edit is too narrow for: the event name's start, the window id's first digits.
TEST(QtEdit, TextSetByTheProgramShowsFromItsFirstCharacter) {
    struct Row {
        int edit;
        std::string text;
    };
    const std::vector<Row> rows{{res::IDC_EVENT, "CI_NOTIFY_SUCCESSFUL"},
                                {res::IDC_WINDOW_ID, "1234567890123456789"},
                                {res::IDC_SONG_NAME, "とても長い曲の名前がここに入る.wav"},
                                {res::IDC_EVENT, "MCI_JISAKU"}};
    QtHarness harness;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer& dialog) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.text);
            auto* edit = qobject_cast<QLineEdit*>(host.controlWidget(row.edit));
            ASSERT_NE(edit, nullptr);
            dialog.setItemText(row.edit, row.text);
            settle();
            EXPECT_EQ(edit->text().toStdString(), row.text);
            EXPECT_EQ(edit->cursorPosition(), 0);
            // The caret, and so the view, at the left edge of the text: nothing scrolled away.
            EXPECT_LT(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
                      edit->width() / 4);
        }
    }});
    EXPECT_FALSE(harness.timedOut);
}
