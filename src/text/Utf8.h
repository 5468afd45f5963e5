// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as the program accepts it: the strict rule, with no overlong forms, no surrogates
// (U+D800..U+DFFF) and nothing above U+10FFFF. Bytes that break the rule are not UTF-8; callers
// then read them as CP932 or keep them as bytes.
namespace text {

// How many bytes a sequence starting with `lead` has: 1 for ASCII, 2 to 4 for C2..F4, and 0 for a
// byte that starts no sequence (a continuation byte 80..BF, C0, C1, F5..FF). Whether the bytes
// that follow complete it is for decodeUtf8 to say.
std::size_t utf8SequenceLength(unsigned char lead);

struct Utf8CodePoint {
    char32_t codePoint = 0;
    // 0 when the bytes at the position are not a valid sequence.
    std::size_t length = 0;
};

// The code point whose sequence starts at bytes[at] (at < bytes.size()), or length 0 when that
// sequence is not valid or is cut off by the end of the bytes.
Utf8CodePoint decodeUtf8(std::string_view bytes, std::size_t at);

// Whether all the bytes are valid UTF-8.
bool isValidUtf8(std::string_view bytes);

// Appends the code point's sequence; the code point is one that decodeUtf8 can give.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace text
