// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// One record of a song list in the usual one-pair-per-line layout.
inline std::string record(int number, std::string_view title, int seconds,
                          std::string_view lineEnd = "\n") {
    std::string text = "No: " + std::to_string(number);
    text += lineEnd;
    text += "TITLE: ";
    text += title;
    text += lineEnd;
    text += "PRICE: " + std::to_string(seconds);
    text += lineEnd;
    return text;
}

} // namespace testing_support
