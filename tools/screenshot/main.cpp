// SPDX-License-Identifier: GPL-3.0-or-later
// Takes a picture of the player dialog as the Qt window system shows it, for the documentation:
//   sorvanti-screenshot OUTPUT.png [ID...]
// clicks the buttons ID in order (1008 loads uta.uta of the working directory), then saves the
// window. Sound and volume are the recording stand-ins, so nothing plays and the volume trackbars
// stand at full; files and processes are the real ones.
#include "dialog/PlayerDialog.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "os/OsServices.h"
#include "services/Services.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/QtWindowSystem.h"
#include "ui/qt/scripted/PendingEvents.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fputs("Usage: sorvanti-screenshot OUTPUT.png [BUTTON-ID...]\n", stderr);
        return 2;
    }
    QString output = QString::fromLocal8Bit(argv[1]);
    std::vector<int> clicks;
    for (int index = 2; index < argc; ++index)
        clicks.push_back(std::atoi(argv[index]));

    ui::qt::QtWindowSystem windows;
    ui::setApplicationName("sorvanti");
    mm::fake::RecordingMci mci;
    mm::fake::RecordingVolume volume;
    services::ScopedServices installed({.windows = &windows,
                                        .mci = &mci,
                                        .volume = &volume,
                                        .files = &os::systemFileOperations(),
                                        .processes = &os::systemProcessLauncher()});

    bool saved = false;
    {
        CPlayerDialog dialog;
        QTimer::singleShot(0, [&] {
            ui::qt::scripted::processPendingEvents();
            auto* host = windows.mainHost();
            for (int id : clicks) {
                if (auto* button = qobject_cast<QPushButton*>(host->controlWidget(id)))
                    button->click();
                ui::qt::scripted::processPendingEvents();
            }
            auto& window = host->window();
            QPixmap picture = window.screen()->grabWindow(window.winId());
            saved = picture.save(output, "PNG");
            dialog.endDialog(ui::IDCANCEL);
        });
        dialog.doModal();
    }
    if (!saved) {
        std::fprintf(stderr, "sorvanti-screenshot: cannot write %s\n", qPrintable(output));
        return 1;
    }
    return 0;
}
