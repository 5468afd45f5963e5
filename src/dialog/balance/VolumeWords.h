// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The wave-out volume of device 0 as the dialog keeps it for the whole run: the words read at
// start-up and the words applied last, left channel low, right channel high in a packed value.
extern std::uint16_t g_wStartupLeft;
extern std::uint16_t g_wStartupRight;
extern std::uint16_t g_wCurrentLeft;
extern std::uint16_t g_wCurrentRight;

constexpr std::uint32_t packVolume(std::uint16_t left, std::uint16_t right) {
    return static_cast<std::uint32_t>(right) << 16 | left;
}
