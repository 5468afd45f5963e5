// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ui {

// Plain pixel value types for positions, sizes and rectangles, compared member by member.
struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Client-area pixels, right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;

    // Touching edges do not count: spans 0 to 10 and 10 to 20 fail, as 10 < 10 is false.
    bool intersects(const Rect& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

} // namespace ui
