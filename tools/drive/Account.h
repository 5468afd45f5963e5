// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class CPlayerDialog;

namespace media {
struct PlayerState;
}

namespace ui::headless {
class HeadlessDialogHost;
}

namespace drive {

// The state part of the account: one line per control with an id, in id order, then the timer
// and the dialog's fields.
std::vector<std::string> renderState(const ui::headless::HeadlessDialogHost& host,
                                     const CPlayerDialog& dialog);

// What the desktop's media controls would show now, as one event line:
// media Playing song 2 "b.mp3" 20 s at 5000000 us, can play pause seek next previous
std::string describeMediaState(const media::PlayerState& state);

} // namespace drive
