// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/scripted/StepRunner.h"

#include "ui/Dialog.h"
#include "ui/StepSequence.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/QtWindowSystem.h"
#include "ui/qt/scripted/PendingEvents.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace ui::qt::scripted {
namespace {

// Ends every modal window that is up, innermost first.
void closeModalWindows() {
    // Bounded, because a window may stay up after being rejected or another may open in its place;
    // after ten attempts the rest are left as they are.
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

StepResult runSteps(QtWindowSystem& windows, Dialog& dialog, StepRun run) {
    StepResult outcome;
    QObject steps; // a step still queued when the run ends goes with it
    std::function<void()> next = [&] {
        // Drained before the host is looked up, since a queued message may itself end the dialog.
        processPendingEvents();
        QtDialogHost* host = windows.mainHost();
        if (!host || host->hasEnded())
            return;
        if (!run.step(*host)) {
            if (run.ranOut)
                run.ranOut(*host);
            else
                dialog.endDialog(-1);
            return;
        }
        // Queued only after the step has returned, so a step that opens a nested modal window
        // holds back the next one until that window ends.
        QTimer::singleShot(0, &steps, next);
    };
    // Queued before doModal() starts, so the first step runs inside the dialog's own loop. The
    // lambdas refer to locals of this function, which stay alive because doModal() blocks until
    // the dialog ends.
    QTimer::singleShot(0, &steps, next);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        outcome.timedOut = true;
        // The windows above go first: their nested loops have to return before the dialog's own
        // loop can finish.
        closeModalWindows();
        dialog.endDialog(-1);
    });
    if (run.deadline.count() > 0)
        watchdog.start(run.deadline);
    outcome.result = dialog.doModal();
    watchdog.stop();
    return outcome;
}

StepResult runSteps(QtWindowSystem& windows, Dialog& dialog,
                    std::vector<std::function<void(QtDialogHost&)>> steps,
                    std::chrono::milliseconds deadline) {
    // An empty ranOut selects the branch that ends the dialog with -1.
    return runSteps(windows, dialog,
                    {.step = stepsInOrder(std::move(steps)), .ranOut = {}, .deadline = deadline});
}

} // namespace ui::qt::scripted
