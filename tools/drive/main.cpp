// SPDX-License-Identifier: GPL-3.0-or-later
// sorvanti-drive: runs the player dialog on the headless window system, acted out by a script,
// and prints what a user would see.

#include "DriveScript.h"
#include "RealSound.h"
#include "app/PlayerApp.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "os/PosixProcessLauncher.h"
#include "os/fake/RecordingFileOperations.h"
#include "os/fake/RecordingProcessLauncher.h"
#include "services/Services.h"
#include "ui/WindowSystem.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

void usage() {
    std::cerr << "usage: sorvanti-drive [--mci=fake|real] [--list=LIST.uta] [SCRIPT]\n";
}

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

} // namespace

int main(int argc, char** argv) {
    std::string mciKind = "fake";
    std::optional<std::string> scriptPath;
    std::optional<std::string> listArgument;
    for (int index = 1; index < argc; ++index) {
        std::string argument = argv[index];
        if (argument.rfind("--mci=", 0) == 0) {
            mciKind = argument.substr(6);
        } else if (argument.rfind("--list=", 0) == 0) {
            listArgument = argument.substr(7);
        } else if (argument == "--help" || argument == "-h") {
            usage();
            return 0;
        } else if (!scriptPath && (argument.empty() || argument[0] != '-' || argument == "-")) {
            scriptPath = argument;
        } else {
            usage();
            return 2;
        }
    }
    if (mciKind != "fake" && mciKind != "real") {
        usage();
        return 2;
    }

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

    account::EventLog log;
    ui::headless::HeadlessWindowSystem windows(log);
    std::optional<drive::RealSound> realSound;
    if (mciKind == "real")
        realSound.emplace();
    mm::fake::RecordingMci mci(&log, realSound ? &realSound->service() : nullptr);
    mm::fake::RecordingVolume volume(startupVolume(), &log);
    const char* failVolume = std::getenv("SORVANTI_DRIVE_VOLUME_FAIL");
    volume.setFailWrites(failVolume && std::strcmp(failVolume, "1") == 0);
    // Real files and processes, recorded; the editor is SORVANTI_EDITOR alone, so that a script
    // never reaches a desktop editor.
    os::fake::RecordingFileOperations files(os::systemFileOperations(), &log);
    os::PosixProcessLauncher launcher(os::EditorSearch::SorvantiEditorOnly);
    os::fake::RecordingProcessLauncher processes(launcher, &log);
    services::ScopedServices installed({.windows = &windows,
                                        .mci = &mci,
                                        .volume = &volume,
                                        .files = &files,
                                        .processes = &processes});
    ui::setApplicationName("sorvanti");

    drive::DriveScript driver(*script, std::cout, std::cerr, windows);
    if (realSound)
        driver.setWait([&](auto duration, auto& host) { realSound->wait(duration, host); });
    if (listArgument)
        driver.setArgument(*listArgument);
    windows.setInput(&driver);
    theApp.InitInstance();
    driver.printFinalAccount();
    return 0;
}
