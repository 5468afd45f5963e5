// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt/QtHarness.h"

#include "os/OsServices.h"
#include "ui/qt/scripted/PendingEvents.h"
#include "ui/qt/scripted/StepRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>

namespace qt_testing {
namespace {

// The offscreen platform, unless the test program made its application on another one first.
QApplication& application() {
    // A process can have only one QApplication, so one that exists already is used whatever its
    // platform.
    if (auto* made = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *made;
    // QApplication keeps referring to argc and argv for its whole life, hence the statics.
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    // The platform variable must be set before the constructor, which reads it. The object is
    // never deleted, so it is not torn down among other statics at exit.
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

} // namespace

QtHarness::QtHarness(std::uint32_t startupVolume) : volume(startupVolume, &log) {
    // Window system and services are made in the body, not in the initializer list, because the
    // application has to exist first.
    application();
    m_windows = std::make_unique<ui::qt::QtWindowSystem>();
    m_services.emplace(services::Services{.windows = m_windows.get(),
                                          .mci = &mci,
                                          .volume = &volume,
                                          .files = &os::systemFileOperations(),
                                          .processes = &launcher});
    ui::setApplicationName("sorvanti");
    ui::qt::QtWindowSystem::ModalObserver observer;
    // Called for each message box: it notes what the box shows, then presses a button. The note
    // comes first because the click ends the box.
    observer.messageBox = [this](QMessageBox& box) {
        SeenBox seen{box.windowTitle(), box.text(), box.icon(), {}};
        for (QAbstractButton* button : box.buttons())
            seen.buttons[box.standardButton(button)] = button->text();
        boxes.push_back(std::move(seen));
        auto answer =
            box.standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::No : QMessageBox::Ok;
        // Queued answers are used up in order, one a box. With only Yes queued, two Yes/No boxes
        // get Yes and then No. A queued answer must be one of the box's own buttons, since
        // button() returns null for any other.
        if (!boxAnswers.empty()) {
            answer = boxAnswers.front();
            boxAnswers.pop_front();
        }
        box.button(answer)->click();
    };
    observer.dialog = [this](Host& host) {
        nestedDialogs.push_back(host.dialogTemplate().id);
        // The cast gives null when IDOK is missing or is no push button; the dialog is then noted
        // but not clicked.
        if (auto* ok = qobject_cast<QPushButton*>(host.controlWidget(ui::IDOK)))
            ok->click();
    };
    m_windows->setModalObserver(observer);
}

QtHarness::~QtHarness() = default;

int QtHarness::runPlayer(std::vector<Step> steps, std::chrono::milliseconds deadline) {
    // The dialog writes into the harness's messages, which outlive it and grow from run to run
    // unless the test clears them.
    ObservedPlayer dialog(messages);
    std::vector<std::function<void(Host&)>> onDialog;
    for (auto& step : steps)
        onDialog.push_back([&dialog, step = std::move(step)](Host& host) { step(host, dialog); });
    auto run = ui::qt::scripted::runSteps(*m_windows, dialog, std::move(onDialog), deadline);
    // Sticky: once a run has timed out, a later good run does not reset it.
    timedOut = timedOut || run.timedOut;
    return run.result;
}

std::size_t QtHarness::count(const ui::Message& message) const {
    return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), message));
}

void settle() {
    EXPECT_TRUE(ui::qt::scripted::processPendingEvents()) << "the window kept asking for more work";
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The predicate is tested before the clock, so one that already holds succeeds even with a
    // deadline of zero.
    while (!predicate()) {
        if (elapsed.elapsed() > deadline.count())
            return false;
        // The limit of 10 ms returns control here, so that predicate and deadline are looked at
        // again.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

QPoint centerOf(QWidget& widget) {
    // The result is in the coordinates of the top-level window, not of the widget.
    return widget.mapTo(widget.window(), widget.rect().center());
}

int darkPixels(QtHarness::Host& host, const QRect& area) {
    // Pending paints have to land before the grab, or the picture would show the old contents.
    ui::qt::scripted::processPendingEvents();
    QImage image = host.window().screen()->grabWindow(host.window().winId()).toImage();
    int dark = 0;
    // QRect's bottom and right are inclusive, hence <=: an area 10 wide and 4 high reads 40
    // pixels. A grey value of 79 counts as dark, 80 does not.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 80;
    return dark;
}

} // namespace qt_testing
