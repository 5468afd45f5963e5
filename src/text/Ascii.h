// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The program's one case rule for names and keywords, byte by byte: only the bytes of the ASCII
// letters A..Z and a..z fold, whatever the locale. Every other byte (a Latin-1 letter, a lead byte
// of CP932, any byte of a UTF-8 sequence) must match exactly.
namespace text {

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the two are the same bytes once ASCII letters are folded.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// The bytes with the ASCII letters folded to lower case.
std::string asciiLowered(std::string_view bytes);

} // namespace text
