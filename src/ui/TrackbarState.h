// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Range and thumb of a trackbar, kept the way the platform control keeps them: a new minimum pulls
// the thumb up to it, a new maximum pulls it down, and a position is clamped to the minimum first
// and then to the maximum (so with the minimum above the maximum the thumb sits at the maximum).
namespace ui {

// Whether a change the dialog makes to a trackbar asks for it to be repainted.
enum class Redraw { No, Yes };

struct TrackbarState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;

    // Each returns whether the thumb moved.
    bool setMinimum(int value) {
        minimum = value;
        return pullTo(position < minimum, minimum);
    }
    bool setMaximum(int value) {
        maximum = value;
        return pullTo(position > maximum, maximum);
    }
    bool setPosition(int value) {
        if (value < minimum)
            value = minimum;
        if (value > maximum)
            value = maximum;
        bool moved = value != position;
        position = value;
        return moved;
    }

    // The changes a dialog makes. Each returns whether the control repaints for it, as the
    // platform control decides: a range change when redraw is asked for, a position only when the
    // thumb moved as well.
    bool changeMinimum(int value, Redraw redraw) {
        setMinimum(value);
        return redraw == Redraw::Yes;
    }
    bool changeMaximum(int value, Redraw redraw) {
        setMaximum(value);
        return redraw == Redraw::Yes;
    }
    bool changePosition(int value, Redraw redraw) {
        return setPosition(value) && redraw == Redraw::Yes;
    }

private:
    bool pullTo(bool outside, int end) {
        if (outside)
            position = end;
        return outside;
    }
};

} // namespace ui
