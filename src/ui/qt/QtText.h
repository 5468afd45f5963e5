// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DisplayText.h"

#include <QString>
#include <string_view>

namespace ui::qt {

// What the user sees for bytes the program holds.
inline QString shownText(std::string_view bytes) {
    return QString::fromStdString(displayText(bytes));
}

} // namespace ui::qt
