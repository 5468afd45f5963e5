#pragma once

#include <string>
#include <vector>

class CPlayerDialog;

namespace ui::headless {
class HeadlessDialogHost;
}

namespace drive {

// The state part of the account: one line per control with an id, in id order, then the timer
// and the dialog's fields.
std::vector<std::string> renderState(const ui::headless::HeadlessDialogHost& host,
                                     const CPlayerDialog& dialog);

} // namespace drive
