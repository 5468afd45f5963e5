// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Geometry.h"

#include <cstdint>

// Window messages are plain values carrying the numeric ids the dialog's message map is written
// against. WM_COMMAND packs the control id in the low word of wParam and the notification code in
// the high word; WM_NOTIFY carries the control id in wParam and the notification code in lParam;
// mouse messages carry the key flags in wParam and the client point in lParam.
namespace ui {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_CANCELMODE = 0x001F;
inline constexpr unsigned WM_ICONERASEBKGND = 0x0027;
inline constexpr unsigned WM_QUERYDRAGICON = 0x0037;
inline constexpr unsigned WM_NOTIFY = 0x004E;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;
inline constexpr unsigned WM_TIMER = 0x0113;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_CAPTURECHANGED = 0x0215;

inline constexpr int BN_CLICKED = 0;
inline constexpr int LBN_DBLCLK = 2;
inline constexpr int NM_CUSTOMDRAW = -12;
inline constexpr int NM_RELEASEDCAPTURE = -16;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int ID_HELP = 57670;

inline constexpr unsigned SC_CLOSE = 0xF060;

// Key flags of the mouse messages.
inline constexpr unsigned MK_LBUTTON = 0x0001;
inline constexpr unsigned MK_SHIFT = 0x0004;
inline constexpr unsigned MK_CONTROL = 0x0008;

struct Message {
    unsigned id = 0;
    WParam wParam = 0;
    LParam lParam = 0;

    friend bool operator==(const Message&, const Message&) = default;
};

// The header a WM_NOTIFY handler receives.
struct NotifyHeader {
    int idFrom = 0;
    int code = 0;
};

constexpr Message commandMessage(int controlId, int code) {
    auto packed = (static_cast<std::uint32_t>(code) & 0xFFFFu) << 16 |
                  (static_cast<std::uint32_t>(controlId) & 0xFFFFu);
    return {WM_COMMAND, packed, 0};
}

constexpr Message notifyMessage(int controlId, int code) {
    return {WM_NOTIFY, static_cast<WParam>(controlId), code};
}

constexpr int commandControlId(const Message& message) {
    return static_cast<int>(message.wParam & 0xFFFFu);
}

constexpr int commandCode(const Message& message) {
    return static_cast<std::int16_t>((message.wParam >> 16) & 0xFFFFu);
}

// x in the low word and y in the high word of lParam, each a signed 16-bit number.
constexpr Message mouseMessage(unsigned id, unsigned keyFlags, Point at) {
    auto packed = (static_cast<std::uint32_t>(at.y) & 0xFFFFu) << 16 |
                  (static_cast<std::uint32_t>(at.x) & 0xFFFFu);
    return {id, keyFlags, static_cast<LParam>(packed)};
}

constexpr Point mousePoint(const Message& message) {
    auto packed = static_cast<std::uint32_t>(message.lParam);
    return {static_cast<std::int16_t>(packed & 0xFFFFu),
            static_cast<std::int16_t>((packed >> 16) & 0xFFFFu)};
}

constexpr NotifyHeader notifyHeader(const Message& message) {
    return {static_cast<int>(message.wParam), static_cast<int>(message.lParam)};
}

} // namespace ui
