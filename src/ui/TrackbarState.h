#pragma once

// Range and thumb of a trackbar, kept the way the platform control keeps them: a new minimum pulls
// the thumb up to it, a new maximum pulls it down, and a position is clamped to the minimum first
// and then to the maximum (so with the minimum above the maximum the thumb sits at the maximum).
namespace ui {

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

private:
    bool pullTo(bool outside, int end) {
        if (outside)
            position = end;
        return outside;
    }
};

} // namespace ui
