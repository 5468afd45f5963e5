// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The program holds text as bytes: its own texts in UTF-8, song lists and file names as the files
// give them (often CP932 from Windows). Only what is shown to the user is converted.
namespace ui {

// The text to show for some bytes, as UTF-8: bytes that are valid UTF-8 stay as they are, anything
// else is read as CP932; a byte sequence that is not CP932 either shows as U+FFFD.
std::string displayText(std::string_view bytes);

} // namespace ui
