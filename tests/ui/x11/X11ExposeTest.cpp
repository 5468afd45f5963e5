// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Desktop.h"
#include "res/Resources.h"
#include "support/BackgroundProcess.h"
#include "support/qt/QtHarness.h"

#include <QPushButton>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace qt_testing;
using namespace std::chrono_literals;

namespace {

struct ExposeCase {
    const char* what;
    std::function<bool(QtHarness::Host&)> hideAndShowAgain; // false when it could not be done
};

// Another window over the player, gone again.
bool coverAndUncover(QtHarness::Host& host) {
    QRect frame(host.window().mapToGlobal(QPoint(0, 0)), host.window().size());
    testing_support::BackgroundProcess cover(
        {"xlogo", "-geometry",
         std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
             std::to_string(frame.x()) + "+" + std::to_string(frame.y())});
    return waitUntil([] { return x11_testing::windowOfClassShows("xlogo"); }, 5s);
}

bool minimizeAndRestore(QtHarness::Host& host) {
    host.window().showMinimized();
    bool hidden = waitUntil([&] { return !host.window().windowHandle()->isExposed(); }, 5s);
    host.window().showNormal();
    return hidden;
}

} // namespace

// After "/" the device plays the left channel alone while the balance trackbars still show the
// old balance; a repaint of a trackbar applies their balance again. Uncovering or restoring the
// window repaints them, as it does on the platform the program comes from.
TEST(X11Expose, AnUncoveredOrRestoredWindowRepaintsItsTrackbarsAndTheVolumeFollowsThem) {
    if (!x11_testing::desktopReady())
        return;
    const std::vector<ExposeCase> cases{{"covered and uncovered", coverAndUncover},
                                        {"minimized and restored", minimizeAndRestore}};
    constexpr std::uint32_t kBalance = 0x40008000;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QtHarness harness(kBalance);
        std::size_t writesBefore = 0;
        bool done = false, applied = false;
        harness.runPlayer(
            {[&](QtHarness::Host& host, ObservedPlayer&) {
                 ASSERT_TRUE(waitUntil([&] { return host.window().windowHandle()->isExposed(); }));
                 settle();
                 qobject_cast<QPushButton*>(host.controlWidget(res::IDC_SLASH))->click();
                 settle();
             },
             [&](QtHarness::Host& host, ObservedPlayer&) {
                 writesBefore = harness.volume.writes().size();
                 ASSERT_EQ(harness.volume.value(), 0x0000FFFFu);
                 done = row.hideAndShowAgain(host);
                 applied = waitUntil([&] { return harness.volume.value() == kBalance; }, 5s);
             }});
        EXPECT_FALSE(harness.timedOut);
        EXPECT_TRUE(done);
        EXPECT_TRUE(applied) << "the trackbars' balance was not applied again";
        EXPECT_GT(harness.volume.writes().size(), writesBefore);
    }
}
