// SPDX-License-Identifier: GPL-3.0-or-later
// sorvanti-drive: runs the player dialog on the headless window system or the real Qt window,
// acted out by a script, and prints what a user would see.

#include "DriveScript.h"
#include "HeadlessWindow.h"
#include "QtWindow.h"
#include "RealSound.h"
#include "dialog/PlayerDialog.h"
#include "dialog/app/PlayerApp.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "os/PosixProcessLauncher.h"
#include "os/fake/RecordingFileOperations.h"
#include "os/fake/RecordingProcessLauncher.h"
#include "services/Services.h"
#include "ui/WindowSystem.h"
#include "ui/headless/StepRunner.h"
#include "ui/qt/QtWindowSystem.h"
#include "ui/qt/scripted/StepRunner.h"

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

namespace {

// Command-line choices pick a window system and a sound device, and recording fakes around volume,
// files and processes write to one shared log. The services are installed before any dialog
// exists, then a driver is handed to whichever window system was chosen, which calls it step by
// step. The two branches differ in who runs the dialog, but both end in the same final account.
void usage() {
    std::cerr << "usage: sorvanti-drive [--mci=fake|real] [--window=headless|qt [--visible]] "
                 "[--list=LIST.uta] [SCRIPT]\n";
}

// Base 0 lets the text be decimal, hexadecimal or octal, so 0x80008000 gives 2147516416. Unset or
// empty text quietly gives the default; text with anything after the number, such as 12abc, gives
// it with a warning.
std::uint32_t startupVolume() {
    const char* text = std::getenv("SORVANTI_DRIVE_VOLUME");
    if (!text || !*text)
        return 0xFFFFFFFFu;
    char* end = nullptr;
    auto value = std::strtoul(text, &end, 0);
    if (*end != '\0' || value > 0xFFFFFFFFul) {
        std::cerr << "sorvanti-drive: SORVANTI_DRIVE_VOLUME is not a 32-bit number; using "
                     "0xFFFFFFFF\n";
        return 0xFFFFFFFFu;
    }
    return static_cast<std::uint32_t>(value);
}

// Standard error is the driver's own account of the script's mistakes: off screen, the Qt
// platform's notes (no runtime folder, hints it cannot pass to a window manager) stay out of it;
// only what is critical reaches it.
void keepQtNotesOut(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << message.toStdString() << "\n";
}

} // namespace

// Usage mistakes, a missing display and a script that cannot be opened return 2 before any service
// is installed; a run that reaches the final account returns 0.
int main(int argc, char** argv) {
    std::string mciKind = "fake";
    std::string windowKind = "headless";
    bool visible = false;
    std::optional<std::string> scriptPath;
    std::optional<std::string> listArgument;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        // rfind with position 0 is a prefix test, and the number given to substr is the prefix
        // length: --mci=real leaves "real".
        if (argument.rfind("--mci=", 0) == 0) {
            mciKind = argument.substr(6);
        } else if (argument.rfind("--window=", 0) == 0) {
            windowKind = argument.substr(9);
        } else if (argument == "--visible") {
            visible = true;
        } else if (argument.rfind("--list=", 0) == 0) {
            listArgument = argument.substr(7);
        } else if (argument == "--help" || argument == "-h") {
            usage();
            return 0;
        } else if (!scriptPath && (argument.empty() || argument[0] != '-' || argument == "-")) {
            // A lone "-" is accepted as a path although it starts with a dash, and later selects
            // standard input. A second path fails the !scriptPath test and ends in the usage text.
            scriptPath = argument;
        } else {
            usage();
            return 2;
        }
    }
    // Checked after the loop, so --visible may stand before or after --window=qt.
    if ((mciKind != "fake" && mciKind != "real") ||
        (windowKind != "headless" && windowKind != "qt") || (visible && windowKind != "qt")) {
        usage();
        return 2;
    }

    // QApplication ends the process itself when it finds no usable platform, so this is settled
    // before it is built. A set QT_QPA_PLATFORM counts as the user's own choice and passes.
    if (visible && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::cerr << "sorvanti-drive: --visible needs a display: neither DISPLAY nor "
                     "WAYLAND_DISPLAY is set\n";
        return 2;
    }

    // Declared at this level because script may point at it for as long as the driver reads.
    std::ifstream file;
    std::istream* script = &std::cin;
    if (scriptPath && *scriptPath != "-") {
        file.open(*scriptPath);
        if (!file) {
            std::cerr << "sorvanti-drive: cannot open " << *scriptPath << "\n";
            return 2;
        }
        script = &file;
    }

    // The recorders below keep reporting here, so it is declared before them and destroyed after
    // them.
    transcript::EventLog log;
    // The Qt window shows on the desktop only when asked; otherwise it runs off screen.
    std::optional<QApplication> application;
    // Declared after application, so the Qt window system is destroyed while QApplication still
    // exists.
    std::unique_ptr<ui::WindowSystem> windows;
    if (windowKind == "qt") {
        if (!visible) {
            // Must be set before QApplication is constructed, since the platform plugin is chosen
            // there. A value already in the environment wins.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(keepQtNotesOut);
        }
        // QApplication keeps references to argc and argv for its whole life, hence static storage.
        // The driver's own options are not passed on to Qt.
        static int qtArgc = 1;
        static char name[] = "sorvanti-drive";
        static char* qtArgv[] = {name, nullptr};
        application.emplace(qtArgc, qtArgv);
        windows = std::make_unique<ui::qt::QtWindowSystem>();
    } else {
        windows = std::make_unique<ui::headless::HeadlessWindowSystem>(log);
    }
    // Stays empty for the fake device; the recorder then gets a null service. Declared before mci
    // so that the service outlives it.
    std::optional<drive::RealSound> realSound;
    if (mciKind == "real")
        realSound.emplace();
    mm::fake::RecordingMci mci(&log, realSound ? &realSound->service() : nullptr);
    mm::fake::RecordingVolume volume(startupVolume(), &log);
    // Just the exact text "1" turns failing writes on; "0", "true" or an unset variable leave them
    // off.
    const char* failVolume = std::getenv("SORVANTI_DRIVE_VOLUME_FAIL");
    volume.setFailWrites(failVolume && std::strcmp(failVolume, "1") == 0);
    // Real files and processes, recorded; the editor is SORVANTI_EDITOR alone, so that a script
    // never reaches a desktop editor.
    os::fake::RecordingFileOperations files(os::systemFileOperations(), &log);
    os::PosixProcessLauncher launcher(os::EditorSearch::SorvantiEditorOnly);
    os::fake::RecordingProcessLauncher processes(launcher, &log);
    // Holds addresses of the objects above, so it comes after them and goes before them.
    services::ScopedServices installed({.windows = windows.get(),
                                        .mci = &mci,
                                        .volume = &volume,
                                        .files = &files,
                                        .processes = &processes});
    ui::setApplicationName("sorvanti");

    drive::DriveScript driver(*script, std::cout, std::cerr, log);
    // The lambda is generic because the driver may pass either a Qt or a headless window.
    if (realSound)
        driver.setWait([&](auto duration, auto& window) { realSound->wait(duration, window); });
    if (listArgument)
        driver.setArgument(*listArgument);

    if (windowKind == "qt") {
        auto& qtWindows = static_cast<ui::qt::QtWindowSystem&>(*windows);
        drive::QtWindow window(qtWindows, log);
        CPlayerDialog dialog;
        // Points at a local dialog, so it is reset to null below before the dialog leaves scope.
        theApp.m_pMainWnd = &dialog;
        ui::qt::scripted::runSteps(qtWindows, dialog,
                                   {.step =
                                        [&, shown = false](ui::qt::QtDialogHost&) mutable {
                                            // exchange returns the old value, so just the first
                                            // step waits for the window; later steps find shown
                                            // already true.
                                            if (!std::exchange(shown, true))
                                                window.waitUntilShown();
                                            return driver.step(window);
                                        },
                                    .ranOut = [&](ui::qt::QtDialogHost&) { window.inputEnded(); }});
        theApp.m_pMainWnd = nullptr;
    } else {
        // The program's instance runs the dialog; the script acts inside its modal loop.
        auto& headless = static_cast<ui::headless::HeadlessWindowSystem&>(*windows);
        // Must exist before InitInstance starts the modal loop, and stay alive until it returns.
        // The window wrapper is cheap to scope to one step; the driver carries the script's
        // progress between steps.
        ui::headless::ScriptedSteps steps(headless, [&](ui::headless::HeadlessDialogHost& host) {
            drive::HeadlessWindow window(headless, host);
            return driver.step(window);
        });
        theApp.InitInstance();
    }
    driver.printFinalAccount();
    return 0;
}
