// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/qt/QtHarness.h"
#include "ui/qt/TrackbarWidget.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace qt_testing;
using ui::notifyMessage;

namespace {

// One change to the dialog and the number of custom-draw notices it must cause. The action runs on
// a dialog whose trackbar has already been set up and painted, so only its own effect is counted.
struct PaintCase {
    const char* what;
    std::function<void(QtHarness::Host&, ObservedPlayer&)> action;
    std::size_t customDraws; // of trackbar 1012
};

} // namespace

// The dialog hears of a trackbar's paint exactly when the platform control would paint.
TEST(QtTrackbar, SendsOneCustomDrawPerPaintAndNoneForChangesThatPaintNothing) {
    // Each row starts from the range 0 to 100 and the position 20 set in the first step below;
    // that is why setting 40 is a move and setting 20 is not.
    const std::vector<PaintCase> cases{
        {"position moved, with redraw",
         [](auto&, auto& dialog) { dialog.m_sliderSeek.setPosition(40, ui::Redraw::Yes); }, 1},
        {"position moved twice before the paint",
         [](auto&, auto& dialog) {
             // A move only asks for a paint, which comes later from the event loop, so two moves
             // in a row are served by one paint and one notice.
             dialog.m_sliderSeek.setPosition(40, ui::Redraw::Yes);
             dialog.m_sliderSeek.setPosition(41, ui::Redraw::Yes);
         },
         1},
        {"position set to where it is",
         [](auto&, auto& dialog) { dialog.m_sliderSeek.setPosition(20, ui::Redraw::Yes); }, 0},
        {"position moved, without redraw",
         [](auto&, auto& dialog) { dialog.m_sliderSeek.setPosition(40, ui::Redraw::No); }, 0},
        {"range without redraw",
         [](auto&, auto& dialog) { dialog.m_sliderSeek.setRange(1, 500, ui::Redraw::No); }, 0},
        {"range with redraw",
         [](auto&, auto& dialog) { dialog.m_sliderSeek.setRange(1, 500, ui::Redraw::Yes); }, 1},
        {"disabled", [](auto&, auto& dialog) { dialog.m_sliderSeek.setEnabled(false); }, 1},
        {"whole dialog invalidated",
         [](auto&, auto& dialog) {
             // Larger than the window, so the trackbar is certainly within it.
             dialog.invalidate({0, 0, 2000, 2000}, ui::Erase::Yes);
         },
         1},
        {"strip above it invalidated",
         [](auto&, auto& dialog) {
             // The strip ends above the trackbar, so the dialog repaints there without the
             // trackbar having to.
             dialog.invalidate({100, 0, 300, 17}, ui::Erase::Yes);
         },
         0},
        {"repainted by the window system",
         [](auto& host, auto&) { host.controlWidget(res::IDC_SEEK)->repaint(); }, 1},
        {"another trackbar moved",
         [](auto&, auto& dialog) { dialog.m_sliderLeft.setPosition(7, ui::Redraw::Yes); }, 0},
    };
    for (const auto& row : cases) {
        // Every row gets a fresh harness, so a range or position left by one row cannot change the
        // count of the next.
        SCOPED_TRACE(row.what);
        QtHarness harness;
        // No row expects 99, so a second step that never ran cannot pass as a count of 0.
        std::size_t draws = 99;
        harness.runPlayer({
            [](QtHarness::Host&, ObservedPlayer& dialog) {
                // The setting up has a step of its own because it paints too; if that paint were
                // still to come when the log is cleared, it would be counted for the action.
                dialog.m_sliderSeek.setRange(0, 100, ui::Redraw::Yes);
                dialog.m_sliderSeek.setPosition(20, ui::Redraw::Yes);
            },
            [&](QtHarness::Host& host, ObservedPlayer& dialog) {
                harness.messages.clear();
                row.action(host, dialog);
                // Paints are put off to the event loop, so counting before it has settled would
                // miss them.
                settle();
                draws = harness.count(notifyMessage(res::IDC_SEEK, ui::NM_CUSTOMDRAW));
            },
        });
        EXPECT_FALSE(harness.timedOut);
        EXPECT_EQ(draws, row.customDraws);
    }
}

// The pressed thumb is drawn: the press and every step of a drag paint, also where the thumb
// does not move.
TEST(QtTrackbar, APressOnTheThumbAndEachDragStepPaintWhereTheThumbStays) {
    QtHarness harness;
    std::vector<std::size_t> drawsPerStep;
    int positionHeld = -1;
    harness.runPlayer({
        [](QtHarness::Host&, ObservedPlayer& dialog) {
            dialog.m_sliderSeek.setRange(0, 100, ui::Redraw::Yes);
            dialog.m_sliderSeek.setPosition(0, ui::Redraw::Yes);
        },
        [&](QtHarness::Host& host, ObservedPlayer& dialog) {
            QWidget* seek = host.controlWidget(res::IDC_SEEK);
            // The mouse events go to the native window and not to the widget, so Qt finds the
            // target itself as it does for a real mouse. The points must therefore be in the
            // window's coordinates, hence mapTo.
            QWindow* window = host.window().windowHandle();
            // On the thumb at the left end, where position 0 puts it.
            QPoint thumb = seek->mapTo(&host.window(), QPoint(6, seek->height() / 2));
            // One pixel down and none sideways: a real mouse move that leaves the thumb of a
            // horizontal trackbar where it is.
            QPoint beside = thumb + QPoint(0, 1);
            const std::vector<std::function<void()>> steps{
                [&] { QTest::mousePress(window, Qt::LeftButton, {}, thumb); },
                [&] { QTest::mouseMove(window, beside); },
                [&] { QTest::mouseMove(window, thumb); },
            };
            for (const auto& step : steps) {
                // Clearing before each step gives every entry of drawsPerStep the paints of one
                // step alone, not a running total.
                harness.messages.clear();
                step();
                settle();
                drawsPerStep.push_back(
                    harness.count(notifyMessage(res::IDC_SEEK, ui::NM_CUSTOMDRAW)));
            }
            // Read while the button is still down, to show that the paints came without any change
            // of position.
            positionHeld = dialog.m_sliderSeek.position();
            QTest::mouseRelease(window, Qt::LeftButton, {}, thumb);
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(drawsPerStep, (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_EQ(positionHeld, 0);
}

TEST(QtTrackbar, EveryTrackbarAnnouncesItsFirstPaintAfterTheDialogPaints) {
    QtHarness harness;
    // The step does nothing, because the messages of interest come as the dialog starts and the
    // harness has logged them by then.
    harness.runPlayer({[](QtHarness::Host&, ObservedPlayer&) {}});
    EXPECT_FALSE(harness.timedOut);
    auto& seen = harness.messages;
    // The dialog's own first paint is the mark that the first notice of every trackbar is measured
    // against.
    auto firstPaint = std::find(seen.begin(), seen.end(), ui::Message{ui::WM_PAINT, 0, 0});
    ASSERT_NE(firstPaint, seen.end());
    for (int id : {res::IDC_SEEK, res::IDC_LEFT_VOLUME, res::IDC_RIGHT_VOLUME}) {
        SCOPED_TRACE(id);
        auto draw = std::find(seen.begin(), seen.end(), notifyMessage(id, ui::NM_CUSTOMDRAW));
        ASSERT_NE(draw, seen.end());
        // Both differences are places in the same log, so a greater one means a later message.
        EXPECT_GT(draw - seen.begin(), firstPaint - seen.begin());
    }
}

TEST(QtTrackbar, VolumeTrackbarsStandOnTheStartUpVolumeOfEachChannel) {
    // The low 16 bits hold the left channel and the high 16 bits the right, so this gives 0x1234 =
    // 4660 and 0x9000 = 36864. The right value has its top bit set and would turn negative if it
    // were taken as a signed 16-bit number.
    QtHarness harness(0x9000'1234);
    int left = -1;
    int right = -1;
    harness.runPlayer({[&](QtHarness::Host& host, ObservedPlayer&) {
        // The position is read from the widget itself rather than through the dialog's member, so
        // it is what the control really stands on.
        left = static_cast<ui::qt::TrackbarWidget*>(host.controlWidget(res::IDC_LEFT_VOLUME))
                   ->position();
        right = static_cast<ui::qt::TrackbarWidget*>(host.controlWidget(res::IDC_RIGHT_VOLUME))
                    ->position();
    }});
    EXPECT_FALSE(harness.timedOut);
    EXPECT_EQ(left, 0x1234);
    EXPECT_EQ(right, 0x9000);
}

TEST(QtTrackbar, KeepsItsThumbInsideItsRangeAsThePlatformControlDoes) {
    struct Case {
        int minimum, maximum, position, expected;
    };
    // The first two rows are cut to the nearer end and the third is left alone. In the last the
    // minimum lies above the maximum, and the maximum wins: 25 raised to 30 and then cut to 20
    // gives 20, while the other order would give 30.
    const std::vector<Case> cases{
        {0, 100, 150, 100}, {0, 100, -5, 0}, {10, 20, 15, 15}, {30, 20, 25, 20}};
    QtHarness harness;
    harness.runPlayer({[&](QtHarness::Host&, ObservedPlayer& dialog) {
        for (const auto& row : cases) {
            // All rows use the same trackbar, so the range must be set before the position;
            // otherwise the position would first be held to the range of the row before.
            dialog.m_sliderSeek.setRange(row.minimum, row.maximum, ui::Redraw::No);
            dialog.m_sliderSeek.setPosition(row.position, ui::Redraw::Yes);
            EXPECT_EQ(dialog.m_sliderSeek.position(), row.expected)
                << row.minimum << ".." << row.maximum << " at " << row.position;
        }
    }});
    EXPECT_FALSE(harness.timedOut);
}
