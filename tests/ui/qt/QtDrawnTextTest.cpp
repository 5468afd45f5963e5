// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/ScopedProcessState.h"
#include "support/qt/QtHarness.h"

#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

using namespace qt_testing;

// The dialog does not clip its children: the text it draws when an editor cannot start lies over
// the list box below it, until the list box repaints.
TEST(QtDrawnText, LiesOverTheListBoxUntilTheListBoxRepaints) {
    testing_support::ScopedEnvironmentVariable noEditor("SORVANTI_EDITOR", std::nullopt);
    QtHarness harness;
    int overListBefore = -1, overList = -1, overListAfterRepaint = -1;
    int aboveList = -1, aboveListAfterRepaint = -1;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        QWidget& list = *host.controlWidget(res::IDC_SONG_LIST);
        // The text's band where it crosses the list box, inside the list box's frame.
        QRect band(0, 0, host.window().width(), 16);
        QRect overListArea = band.intersected(list.geometry()).adjusted(2, 2, -2, 0);
        QRect aboveListArea = band.intersected(QRect(0, 0, host.window().width(), list.y()));
        ASSERT_FALSE(overListArea.isEmpty());
        overListBefore = darkPixels(host, overListArea);
        // The lyrics button starts the editor; there is none, so the dialog draws its text.
        qobject_cast<QPushButton*>(host.controlWidget(res::IDC_SHOW_LYRICS))->click();
        overList = darkPixels(host, overListArea);
        aboveList = darkPixels(host, aboveListArea);
        // The list box repaints, its frame and its items.
        list.update();
        for (QWidget* part : list.findChildren<QWidget*>())
            part->update();
        overListAfterRepaint = darkPixels(host, overListArea);
        aboveListAfterRepaint = darkPixels(host, aboveListArea);
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_GT(overList, overListBefore + 10) << "the text is not drawn over the list box";
    EXPECT_EQ(overListAfterRepaint, overListBefore);
    EXPECT_GT(aboveList, 50);
    EXPECT_EQ(aboveListAfterRepaint, aboveList);
}
