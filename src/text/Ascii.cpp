// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Ascii.h"

#include <algorithm>

namespace text {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The size test must come first: std::equal reads as many bytes of b as a has, and would run
    // past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(x) == asciiLower(y);
           });
}

std::string asciiLowered(std::string_view bytes) {
    std::string lowered(bytes);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), asciiLower);
    return lowered;
}

} // namespace text
