// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <vector>

namespace ui {
class Dialog;
}

namespace ui::qt {
class QtDialogHost;
class QtWindowSystem;
} // namespace ui::qt

// Acting on the Qt windows from a script: the tests of the Qt backend and the scripted driver.
namespace ui::qt::scripted {

// Runs a dialog modally on the Qt window system and acts out steps inside its loop, one at a
// time, each once the window has handled everything queued before it (posted messages, timers,
// paints). `step` returns false when there are no more steps; `ranOut` then ends the dialog
// (with -1 unless it says otherwise). With a deadline, a run that hangs is ended there: every
// modal window over the dialog is closed and the dialog ends with -1.
struct StepRun {
    std::function<bool(QtDialogHost&)> step;
    std::function<void(QtDialogHost&)> ranOut;
    std::chrono::milliseconds deadline{0}; // none
};

struct StepResult {
    int result = -1;
    bool timedOut = false;
};

StepResult runSteps(QtWindowSystem& windows, Dialog& dialog, StepRun run);
// The steps one by one; the dialog ends with -1 when they run out.
StepResult runSteps(QtWindowSystem& windows, Dialog& dialog,
                    std::vector<std::function<void(QtDialogHost&)>> steps,
                    std::chrono::milliseconds deadline);

} // namespace ui::qt::scripted
