// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisplayText.h"

#include "text/Cp932.h"
#include "text/Utf8.h"

namespace ui {

// Converts bytes for display, testing UTF-8 first, so CP932 bytes that also form valid UTF-8 stay
// unconverted.
std::string displayText(std::string_view bytes) {
    if (text::isValidUtf8(bytes))
        return std::string(bytes);
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    return text::cp932ToUtf8Replacing(bytes, kReplacement);
}

} // namespace ui
