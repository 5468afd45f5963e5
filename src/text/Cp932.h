// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// CP932, Shift-JIS as Windows writes it: song lists and the file names in them often come in it.
// A character is one byte, or two when the first is a lead byte.
namespace text {

// Whether the byte starts a two-byte character (81..9F, E0..FC).
bool isCp932LeadByte(unsigned char byte);

// The bytes as UTF-8, or nothing when they are not CP932 (a byte that starts no character, a
// lead byte without a trail byte it takes) or the system cannot convert CP932.
std::optional<std::string> cp932ToUtf8(std::string_view bytes);

// The bytes as UTF-8, with `replacement` for each byte that starts no CP932 character; decoding
// goes on after it.
std::string cp932ToUtf8Replacing(std::string_view bytes, std::string_view replacement);

} // namespace text
