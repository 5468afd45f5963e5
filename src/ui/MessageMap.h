// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Geometry.h"
#include "ui/Message.h"

#include <span>

// A message map is a static table of rows, searched in order; the first row whose message (and,
// for WM_COMMAND and WM_NOTIFY, whose control id and notification code) match runs its handler.
// The adapters below turn member functions of the usual shapes into row handlers.
namespace ui {

inline constexpr int kNoControl = -1;
inline constexpr int kNoCode = 0;

template <class Window>
struct MessageMapRow {
    unsigned message;
    int controlId;
    int code;
    LResult (*invoke)(Window&, const Message&);
};

template <class Window>
bool rowMatches(const MessageMapRow<Window>& row, const Message& message) {
    if (row.message != message.id)
        return false;
    if (message.id == WM_COMMAND)
        return row.controlId == commandControlId(message) && row.code == commandCode(message);
    if (message.id == WM_NOTIFY) {
        auto header = notifyHeader(message);
        return row.controlId == header.idFrom && row.code == header.code;
    }
    return true;
}

// Runs the first matching row; returns false when no row matches.
template <class Window>
bool dispatchMessageMap(std::span<const MessageMapRow<Window>> map, Window& window,
                        const Message& message, LResult& result) {
    for (const auto& row : map) {
        if (rowMatches(row, message)) {
            result = row.invoke(window, message);
            return true;
        }
    }
    return false;
}

namespace handler {

// void Handler()
template <auto Handler>
LResult command(auto& window, const Message&) {
    (window.*Handler)();
    return 0;
}

// void Handler(const NotifyHeader&, LResult* result)
template <auto Handler>
LResult notify(auto& window, const Message& message) {
    LResult result = 0;
    auto header = notifyHeader(message);
    (window.*Handler)(header, &result);
    return result;
}

// LResult Handler(WParam, LParam)
template <auto Handler>
LResult wideParams(auto& window, const Message& message) {
    return (window.*Handler)(message.wParam, message.lParam);
}

// void Handler(unsigned, LParam)
template <auto Handler>
LResult sysCommand(auto& window, const Message& message) {
    (window.*Handler)(static_cast<unsigned>(message.wParam), message.lParam);
    return 0;
}

// void Handler(unsigned) for WM_TIMER
template <auto Handler>
LResult timer(auto& window, const Message& message) {
    (window.*Handler)(static_cast<unsigned>(message.wParam));
    return 0;
}

// int Handler(LParam) for WM_CREATE
template <auto Handler>
LResult create(auto& window, const Message& message) {
    return (window.*Handler)(message.lParam);
}

// void Handler(unsigned keyFlags, Point) for mouse messages; lParam packs x (low) and y (high)
template <auto Handler>
LResult mouse(auto& window, const Message& message) {
    (window.*Handler)(static_cast<unsigned>(message.wParam), mousePoint(message));
    return 0;
}

// LResult Handler() for WM_QUERYDRAGICON
template <auto Handler>
LResult query(auto& window, const Message&) {
    return (window.*Handler)();
}

// void Handler(LParam other) for WM_CAPTURECHANGED
template <auto Handler>
LResult capture(auto& window, const Message& message) {
    (window.*Handler)(message.lParam);
    return 0;
}

} // namespace handler
} // namespace ui
