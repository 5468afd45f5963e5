// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

namespace text {

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

Utf8CodePoint decodeUtf8(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byte(at);
    const std::size_t length = utf8SequenceLength(lead);
    // Checked before any following byte is read, so the reads below stay inside the view.
    if (length == 0 || at + length > bytes.size())
        return {};
    if (length == 1)
        return {lead, 1};
    // The second byte's range is narrower after the leads that could start an overlong form
    // (E0, F0), a surrogate (ED) or a code point above U+10FFFF (F4).
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead == 0xE0)
        secondMin = 0xA0;
    else if (lead == 0xED)
        secondMax = 0x9F;
    else if (lead == 0xF0)
        secondMin = 0x90;
    else if (lead == 0xF4)
        secondMax = 0x8F;
    // E0 80 80 stops here, for instance: 80 is below the A0 that E0 demands.
    if (byte(at + 1) < secondMin || byte(at + 1) > secondMax)
        return {};
    // The mask keeps the lead's payload bits: 0F for length 3. E3 81 82 gives 3, then 3 << 6 | 1 =
    // C1, then C1 << 6 | 2 = U+3042.
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(at + index) & 0xC0) != 0x80)
            return {};
        codePoint = codePoint << 6 | (byte(at + index) & 0x3F);
    }
    return {codePoint, length};
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = decodeUtf8(bytes, at).length;
        if (length == 0)
            return false;
        // The length is at least 1 here, so the loop moves on; empty input never enters it and is
        // valid.
        at += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // U+00E9 becomes C3 A9: C0 | 3, then 80 | 29.
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Surrogates are not filtered here: U+D800 would come out as ED A0 80, which decodeUtf8
        // refuses.
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace text
