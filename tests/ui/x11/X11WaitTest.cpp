// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Desktop.h"
#include "dialog/playback/PlaybackConstants.h"
#include "mm/MultimediaNumbers.h"
#include "res/Resources.h"
#include "support/BackgroundProcess.h"
#include "support/EditingFixtures.h"
#include "support/qt/QtHarness.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

using namespace qt_testing;
using namespace std::chrono_literals;
using editing_test::fs::path;

namespace {

// An editor that says it runs (the file "editing" beside the list) and ends once the file
// "release" appears there, or after ten seconds in any case, so that a test never hangs on it.
const char* kWaitingEditor = R"(dir=$(dirname "$1")
touch "$dir/editing"
i=0
while [ ! -e "$dir/release" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
rm -f "$dir/editing")";

// What a user does while the editor is open, from beside the blocked window: another window
// covers the player and goes again, a screenshot is taken, the player gets a click and an MCI
// notification; then the editor is closed.
struct MeanwhileOutside {
    path folder;
    unsigned long windowId = 0;
    QRect frame;        // the window on the screen
    QPoint slashButton; // the centre of "/" in the window
    ui::MessagePortRef port;

    bool covered = false;
    QImage during;
    std::vector<std::string> failures;

    void run() {
        if (!editing_test::eventually([&] { return std::filesystem::exists(folder / "editing"); },
                                      10s))
            failures.push_back("the editor did not start");
        port->post({mm::MM_MCINOTIFY, mm::MCI_NOTIFY_SUCCESSFUL, 1});
        {
            testing_support::BackgroundProcess cover(
                {"xlogo", "-geometry",
                 std::to_string(frame.width()) + "x" + std::to_string(frame.height()) + "+" +
                     std::to_string(frame.x()) + "+" + std::to_string(frame.y())});
            covered = testing_support::waitUntil(
                5s, [] { return x11_testing::windowOfClassShows("xlogo"); });
            std::this_thread::sleep_for(200ms);
        }
        std::this_thread::sleep_for(300ms);
        during = x11_testing::screenshot(windowId, (folder / "during.png").string());
        if (!x11_testing::runOnDisplay({"xdotool", "mousemove", "--window",
                                        std::to_string(windowId), std::to_string(slashButton.x()),
                                        std::to_string(slashButton.y()), "click", "1"}))
            failures.push_back("xdotool could not click");
        editing_test::writeFile(folder / "release", "");
    }
};

} // namespace

// The dialog is blocked while the list's editor runs: nothing of it runs, and the window keeps
// showing what it showed, under the wait cursor, however it is covered and uncovered meanwhile.
// What happened meanwhile is handled once the editor has ended.
TEST(X11Wait, TheWindowKeepsItsPictureAndHandlesNothingUntilTheEditorEnds) {
    if (!x11_testing::desktopReady())
        return;
    editing_test::TempDirectory folder;
    editing_test::writeFile(folder.path() / "uta.uta", editing_test::songList(2));
    editing_test::writeFile(folder.path() / "song1.wav", "");
    editing_test::writeFile(folder.path() / "song2.wav", "");
    auto editor = editing_test::writeScript(folder.path() / "waiting-editor", kWaitingEditor);
    editing_test::ScopedEnvironmentVariable editorSetting("SORVANTI_EDITOR", editor.string());
    editing_test::ScopedWorkingDirectory inFolder(folder.path());

    QtHarness harness;
    QImage before;
    MeanwhileOutside outside;
    outside.folder = folder.path();
    std::size_t clickedAt = 0, resumedAt = 0;
    harness.runPlayer(
        {[](QtHarness::Host& host, ObservedPlayer&) {
             // The default list plays: the timer runs.
             qobject_cast<QPushButton*>(host.controlWidget(res::IDC_DEFAULT_LIST))->click();
             qobject_cast<QPushButton*>(host.controlWidget(res::IDC_PLAY))->click();
         },
         [&](QtHarness::Host& host, ObservedPlayer&) {
             ASSERT_TRUE(waitUntil([&] {
                 return harness.count({ui::WM_TIMER, playback::kTimelineTimer, 0}) > 0;
             }));
             // The user has moved the focus to the edit button, and presses it.
             host.controlWidget(res::IDC_EDIT_LIST)->setFocus(Qt::TabFocusReason);
             settle();
             // The picture the window shows now, and then at once the edit button's click.
             x11_testing::syncWithServer();
             outside.windowId = host.window().winId();
             outside.frame = QRect(host.window().mapToGlobal(QPoint(0, 0)), host.window().size());
             outside.slashButton = centerOf(*host.controlWidget(res::IDC_SLASH));
             outside.port = host.loop().port();
             before =
                 x11_testing::screenshot(outside.windowId, (folder.path() / "before.png").string());
             std::thread meanwhile([&] { outside.run(); });
             clickedAt = harness.messages.size();
             QTest::mouseClick(host.controlWidget(res::IDC_EDIT_LIST), Qt::LeftButton);
             resumedAt = harness.messages.size();
             meanwhile.join();
         },
         [&](QtHarness::Host&, ObservedPlayer&) {
             // Afterwards, what came meanwhile is handled: the click, the notification, ticks.
             EXPECT_TRUE(waitUntil([&] {
                 const auto& writes = harness.volume.writes();
                 return std::count(writes.begin(), writes.end(), 0x0000FFFFu) == 1 &&
                        harness.count(ui::commandMessage(res::IDC_SLASH, ui::BN_CLICKED)) == 1 &&
                        harness.count({mm::MM_MCINOTIFY, mm::MCI_NOTIFY_SUCCESSFUL, 1}) == 1;
             }));
         }});
    EXPECT_FALSE(harness.timedOut);
    for (const auto& failure : outside.failures)
        ADD_FAILURE() << failure;

    // Handled during the wait: the click that started the editor, and nothing else.
    ASSERT_LT(clickedAt, resumedAt);
    std::vector<ui::Message> duringWait(harness.messages.begin() + clickedAt,
                                        harness.messages.begin() + resumedAt);
    EXPECT_EQ(duringWait,
              std::vector<ui::Message>{ui::commandMessage(res::IDC_EDIT_LIST, ui::BN_CLICKED)});

    ASSERT_TRUE(outside.covered) << "no window covered the player";
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(x11_testing::differingPixels(before, outside.during), 0)
        << "the window lost its picture while the editor ran";
}
