// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"

#include <string_view>

// For an MCI service that stands in while the command interpreter is not there yet: what the
// interpreter would answer while no device is open. It mirrors the interpreter's own checks of a
// command string as far as they come before any device is looked up (the quotes, the verb, the
// device name); the keywords after the device name are not checked.
namespace mm {

// Whether the command is an open (the only command that can succeed with no device open).
bool isOpenCommand(std::string_view command);

// The answer to a command other than an open: 0 for "close all" and "stop all" (with the
// MM_MCINOTIFY of success posted to `callback` when the command asks for notify), the error of a
// malformed command, or MCIERR_INVALID_DEVICE_NAME for a device that is not open.
MciError answerWithNothingOpen(std::string_view command, const ui::MessagePortRef& callback);

} // namespace mm
