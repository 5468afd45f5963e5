// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "transcript/DialogState.h"

#include <string>
#include <vector>

class CPlayerDialog;

namespace ui::headless {
class HeadlessDialogHost;
}

// The player dialog's state as the scripted driver's account and the tests write it: one renderer
// for both, so that a test comparing whole states reads what the driver prints.
namespace transcript {

// The dialog's timeline fields, as the state's last line shows them.
TimelineFields timelineFields(const CPlayerDialog& dialog);

// The whole state of a player dialog on the headless window system.
std::vector<std::string> renderPlayer(const ui::headless::HeadlessDialogHost& host,
                                      const CPlayerDialog& dialog);

} // namespace transcript
