// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/headless/HeadlessWindowSystem.h"

#include <functional>
#include <vector>

namespace ui {
class Dialog;
}

namespace ui::headless {

// Acts out a script on the headless window system: while it lives, the main dialog's modal loop
// asks it for the user's next action, one at a time, each once the window has handled everything
// queued before it. `next` returns false when the script has no more; the loop then ends the
// dialog with -1 and the account says "input ended". Nested dialogs are answered by the window
// system, never by the script.
class ScriptedSteps : public InputSource {
public:
    ScriptedSteps(HeadlessWindowSystem& windows, std::function<bool(HeadlessDialogHost&)> next);
    ~ScriptedSteps() override;

    ScriptedSteps(const ScriptedSteps&) = delete;
    ScriptedSteps& operator=(const ScriptedSteps&) = delete;

    bool next(HeadlessDialogHost& host) override { return m_next(host); }

private:
    HeadlessWindowSystem& m_windows;
    std::function<bool(HeadlessDialogHost&)> m_next;
};

// Runs the dialog modally through the script; returns the modal result, -1 when the script ran
// out first.
int runSteps(HeadlessWindowSystem& windows, Dialog& dialog,
             std::function<bool(HeadlessDialogHost&)> next);
int runSteps(HeadlessWindowSystem& windows, Dialog& dialog,
             std::vector<std::function<void(HeadlessDialogHost&)>> steps);

} // namespace ui::headless
