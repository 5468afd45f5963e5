// SPDX-License-Identifier: GPL-3.0-or-later
#include "BackendDriver.h"
#include "support/qt/QtHarness.h"
#include "ui/qt/TrackbarWidget.h"
#include "ui/qt/scripted/PendingEvents.h"
#include "ui/qt/scripted/StepRunner.h"

#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace conformance {
namespace {

using Host = ui::qt::QtDialogHost;

// Plays conformance steps on real Qt widgets: mouse events go to the dialog's native window, keys
// go to a control's own widget, and posted messages go through the loop's port. A drag leaves the
// button down and stores its last pointer position, which release then uses, so drag has to come
// first.
class QtDriver : public BackendDriver {
public:
    int run(ProbeDialog& dialog, std::vector<Step> steps) override {
        std::vector<std::function<void(Host&)>> onHost;
        for (auto& step : steps)
            onHost.push_back([step = std::move(step)](Host&) { step(); });
        // Real time passes in this backend, so the run gets a limit of 20 seconds.
        auto run = ui::qt::scripted::runSteps(m_harness.windows(), dialog, std::move(onHost),
                                              std::chrono::seconds(20));
        // EXPECT records the failure and goes on to return the result; ASSERT would not compile in
        // a function that returns int.
        EXPECT_FALSE(run.timedOut) << "the run was ended by its deadline";
        return run.result;
    }

    void click(ui::Point at) override {
        QTest::mouseClick(window(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    }

    void key(ui::DialogKey key, int focusedControl) override {
        QWidget* focus = host().controlWidget(focusedControl);
        // Focus moves first, so that the control receiving the key is also the one holding the
        // focus. Any key other than Enter is sent as Escape.
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, key == ui::DialogKey::Enter ? Qt::Key_Return : Qt::Key_Escape);
    }

    void drag(int trackbarId, int position) override {
        auto& trackbar = this->trackbar(trackbarId);
        QRect thumb = trackbar.thumbRect(trackbar.position());
        // A thumb 11 pixels wide at x 20 is grabbed at 25, an offset of 5; if it belongs at x 60
        // for the wanted position, the pointer goes to 65.
        QPoint grab = thumb.center();
        QTest::mousePress(window(), Qt::LeftButton, {}, trackbar.mapTo(&host().window(), grab));
        // The thumb's left edge follows the pointer where it was grabbed; a style may round a
        // pixel either way, which the last moves make up for.
        int x = trackbar.thumbRect(position).x() + (grab.x() - thumb.x());
        // Each miss shifts x by one pixel toward the target: at position 69 with 70 wanted, x
        // grows by 1. The return leaves the button pressed for release.
        for (int attempt = 0; attempt < 8; ++attempt) {
            m_pointer = trackbar.mapTo(&host().window(), QPoint(x, grab.y()));
            QTest::mouseMove(window(), m_pointer);
            if (trackbar.position() == position)
                return;
            x += trackbar.position() < position ? 1 : -1;
        }
    }

    void release(int) override { QTest::mouseRelease(window(), Qt::LeftButton, {}, m_pointer); }

    void closeBox() override { host().window().close(); }

    void post(const ui::Message& message) override { host().loop().port()->post(message); }

    void letTimePass(std::chrono::milliseconds duration) override {
        // qWait keeps handling events while it waits, so timers and paints run during this time.
        QTest::qWait(static_cast<int>(duration.count()));
    }

    void settle() override {
        EXPECT_TRUE(ui::qt::scripted::processPendingEvents())
            << "the window kept asking for more work";
    }

    ui::BaseUnits baseUnits() const override { return host().baseUnits(); }

    std::optional<int> focusedControl() const override { return host().focusedControl(); }

private:
    Host& host() const { return *m_harness.windows().mainHost(); }
    QWindow* window() const { return host().window().windowHandle(); }
    // The cast is unchecked, so id must belong to a trackbar.
    ui::qt::TrackbarWidget& trackbar(int id) const {
        return *static_cast<ui::qt::TrackbarWidget*>(host().controlWidget(id));
    }

    mutable qt_testing::QtHarness m_harness; // its accessors are not const
    QPoint m_pointer;
};

} // namespace

std::unique_ptr<BackendDriver> makeQtDriver() {
    return std::make_unique<QtDriver>();
}

} // namespace conformance
