// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

// A dialog template as data: the window and its controls in template (tab) order, positions and
// sizes in dialog units. Every backend builds its window from this, so the headless and the desktop
// dialog have the same controls with the same ids.
namespace ui {

enum class ControlKind { Button, DefaultButton, Edit, ListBox, Trackbar, Static, Icon };

inline constexpr int kStaticId = -1;

// When assistive technology hears that a trackbar's thumb moved: on every move, or only while the
// trackbar has the focus (for a thumb the program itself moves every second, which a screen reader
// would otherwise read out every second).
enum class ValueEvents { Always, WhileFocused };

struct ControlTemplate {
    int id;
    ControlKind kind;
    std::string_view text;
    int x, y, width, height;
    bool tabStop;
    // What a screen reader calls the control; empty leaves it to the control's own text (a
    // button's caption). Edits, list boxes and trackbars have no text a screen reader could use.
    std::string_view accessibleName = {};
    ValueEvents valueEvents = ValueEvents::Always;
};

struct DialogTemplate {
    int id;
    std::string_view caption;
    std::string_view fontName;
    int fontPoints;
    int width, height;
    bool appWindow;
    std::span<const ControlTemplate> controls;

    const ControlTemplate* control(int controlId) const {
        for (const auto& control : controls)
            if (control.id == controlId && controlId != kStaticId)
                return &control;
        return nullptr;
    }
};

} // namespace ui
