// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"
#include "ui/Geometry.h"

// Dialog units to pixels: horizontal units are a quarter of the font's average character width,
// vertical units an eighth of its height.
namespace ui {

struct BaseUnits {
    int x = 6;  // average character width in pixels
    int y = 12; // character height in pixels
};

inline int dialogUnitsToPixels(int units, int base, int divisor) {
    long long scaled = static_cast<long long>(units) * base;
    return static_cast<int>((scaled + divisor / 2) / divisor);
}

inline Rect controlRect(const ControlTemplate& control, BaseUnits base) {
    int left = dialogUnitsToPixels(control.x, base.x, 4);
    int top = dialogUnitsToPixels(control.y, base.y, 8);
    return {left, top, left + dialogUnitsToPixels(control.width, base.x, 4),
            top + dialogUnitsToPixels(control.height, base.y, 8)};
}

inline Size dialogSize(const DialogTemplate& tmpl, BaseUnits base) {
    return {dialogUnitsToPixels(tmpl.width, base.x, 4),
            dialogUnitsToPixels(tmpl.height, base.y, 8)};
}

} // namespace ui
