// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

// A script given as a list of steps, for the step runners of both backends: each call acts out
// the next step on the host and returns true, or returns false once the list has run out.
template <typename Host>
std::function<bool(Host&)> stepsInOrder(std::vector<std::function<void(Host&)>> steps) {
    return [pending = std::deque<std::function<void(Host&)>>(std::make_move_iterator(steps.begin()),
                                                             std::make_move_iterator(steps.end()))](
               Host& host) mutable {
        if (pending.empty())
            return false;
        auto step = std::move(pending.front());
        pending.pop_front();
        step(host);
        return true;
    };
}

} // namespace ui
