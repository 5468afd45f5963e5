// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transcript/DialogState.h"

#include <vector>

namespace ui::headless {

class HeadlessDialogHost;

// The controls with an id as the user sees them now, for the account's state; they refer to the
// host's own text and lines, so they are read before the host changes.
std::vector<transcript::ControlState> visibleControls(const HeadlessDialogHost& host);

} // namespace ui::headless
