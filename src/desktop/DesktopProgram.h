// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

class QApplication;

namespace desktop {

struct RunOptions {
    // Called once the application and its window system exist, before the dialog starts.
    std::function<void(QApplication&)> applicationReady;
};

// The desktop program: `sorvanti [--version | --help] [--new-instance] [LIST.uta]`; a list given
// is opened as if chosen in the window, or handed to the player already running in the session.
// Runs the player dialog on the Qt window system with the desktop's services; returns the process's
// exit code when the dialog has ended.
int runDesktopProgram(int argc, char** argv, const RunOptions& options = {});

// The version block, one "key: value" line each, after a first line with name and version.
std::string versionText();

// Why no window can be shown here (no display and no platform chosen), or nothing.
std::optional<std::string> missingDisplayReason();

} // namespace desktop
