// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/headless/StepRunner.h"

#include "ui/Dialog.h"
#include "ui/StepSequence.h"

namespace ui::headless {

// Feeds scripted actions to a dialog's modal loop by registering itself as the window system's
// input for as long as it lives.
ScriptedSteps::ScriptedSteps(HeadlessWindowSystem& windows,
                             std::function<bool(HeadlessDialogHost&)> next)
    : m_windows(windows), m_next(std::move(next)) {
    m_windows.setInput(this);
}

ScriptedSteps::~ScriptedSteps() {
    // Clears the input rather than restoring an earlier one, so scripts on one window system must
    // not overlap.
    m_windows.setInput(nullptr);
}

int runSteps(HeadlessWindowSystem& windows, Dialog& dialog,
             std::function<bool(HeadlessDialogHost&)> next) {
    ScriptedSteps script(windows, std::move(next));
    return dialog.doModal();
}

int runSteps(HeadlessWindowSystem& windows, Dialog& dialog,
             std::vector<std::function<void(HeadlessDialogHost&)>> steps) {
    return runSteps(windows, dialog, stepsInOrder(std::move(steps)));
}

} // namespace ui::headless
