// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt/QtHarness.h"

#include "os/OsServices.h"
#include "ui/qt/PendingEvents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace qt_testing {
namespace {

// The offscreen platform, unless the test program made its application on another one first.
QApplication& application() {
    if (auto* made = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *made;
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Ends every modal window that is up, innermost first.
void closeModalWindows() {
    for (int guard = 0; guard < 10; ++guard) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->hide();
    }
}

} // namespace

QtHarness::QtHarness(std::uint32_t startupVolume) : volume(startupVolume, &log) {
    application();
    m_windows = std::make_unique<ui::qt::QtWindowSystem>();
    m_services.emplace(services::Services{.windows = m_windows.get(),
                                          .mci = &mci,
                                          .volume = &volume,
                                          .files = &os::systemFileOperations(),
                                          .processes = &launcher});
    ui::setApplicationName("sorvanti");
    ui::qt::QtWindowSystem::ModalObserver observer;
    observer.messageBox = [this](QMessageBox& box) {
        boxes.push_back({box.windowTitle(), box.text(), box.icon()});
        auto answer =
            box.standardButtons().testFlag(QMessageBox::Yes) ? QMessageBox::No : QMessageBox::Ok;
        if (!boxAnswers.empty()) {
            answer = boxAnswers.front();
            boxAnswers.pop_front();
        }
        box.button(answer)->click();
    };
    observer.dialog = [this](Host& host) {
        nestedDialogs.push_back(host.dialogTemplate().id);
        if (auto* ok = qobject_cast<QPushButton*>(host.controlWidget(ui::IDOK)))
            ok->click();
    };
    m_windows->setModalObserver(observer);
}

QtHarness::~QtHarness() = default;

int QtHarness::runPlayer(std::vector<Step> steps, std::chrono::milliseconds deadline) {
    std::deque<Step> pending(steps.begin(), steps.end());
    ObservedPlayer dialog(messages);
    QObject run; // steps still queued when the run ends go with it
    std::function<void()> next = [&] {
        ui::qt::processPendingEvents();
        Host* host = m_windows->mainHost();
        if (!host || host->hasEnded())
            return;
        if (pending.empty()) {
            dialog.endDialog(-1);
            return;
        }
        auto step = std::move(pending.front());
        pending.pop_front();
        step(*host, dialog);
        QTimer::singleShot(0, &run, next);
    };
    QTimer::singleShot(0, &run, next);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        closeModalWindows();
        dialog.endDialog(-1);
    });
    watchdog.start(deadline);
    int result = dialog.doModal();
    watchdog.stop();
    return result;
}

std::size_t QtHarness::count(const ui::Message& message) const {
    return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), message));
}

void settle() {
    EXPECT_TRUE(ui::qt::processPendingEvents()) << "the window kept asking for more work";
}

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds deadline) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!predicate()) {
        if (elapsed.elapsed() > deadline.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

QPoint centerOf(QWidget& widget) {
    return widget.mapTo(widget.window(), widget.rect().center());
}

int darkPixels(QtHarness::Host& host, const QRect& area) {
    ui::qt::processPendingEvents();
    QImage image = host.window().screen()->grabWindow(host.window().winId()).toImage();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 80;
    return dark;
}

} // namespace qt_testing
