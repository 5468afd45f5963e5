// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt/QtHarness.h"
#include "ui/WindowSystem.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>
#include <optional>

using namespace qt_testing;

namespace {

std::optional<Qt::CursorShape> overrideShape() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

} // namespace

// While the thread waits for a program, the wait cursor stands over every window; it goes when
// the outermost wait ends.
TEST(QtBlockedThread, ShowsTheWaitCursorUntilTheOutermostWaitEnds) {
    QtHarness harness;
    std::optional<Qt::CursorShape> blocked, nested, afterNested, resumed;
    harness.runPlayer({[&](QtHarness::Host&, ObservedPlayer&) {
        {
            ui::BlockedUiThread wait;
            blocked = overrideShape();
            {
                ui::BlockedUiThread inner;
                nested = overrideShape();
            }
            afterNested = overrideShape();
        }
        resumed = overrideShape();
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(blocked, Qt::WaitCursor);
    EXPECT_EQ(nested, Qt::WaitCursor);
    EXPECT_EQ(afterNested, Qt::WaitCursor);
    EXPECT_EQ(resumed, std::nullopt);
}
