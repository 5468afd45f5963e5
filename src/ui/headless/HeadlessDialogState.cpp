// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/headless/HeadlessDialogState.h"

#include "ui/headless/HeadlessDialogHost.h"

namespace ui::headless {

// Walks the template's controls in template order and joins each one's fixed id and kind with the
// host's current text, state and selection; a kStaticId entry is skipped before the host is asked
// for it.
std::vector<transcript::ControlState> visibleControls(const HeadlessDialogHost& host) {
    std::vector<transcript::ControlState> controls;
    for (const auto& control : host.dialogTemplate().controls) {
        if (control.id == kStaticId)
            continue;
        const auto& state = host.control(control.id);
        controls.push_back({control.id, control.kind, state.text, state.enabled, state.trackbar,
                            state.selection, state.lines});
    }
    return controls;
}

} // namespace ui::headless
