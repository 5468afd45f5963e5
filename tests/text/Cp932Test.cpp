// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Cp932.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// Two characters, so that a replacement can be told from a question mark in the input: the bytes
// 81 3F come out as ?!?, one replacement and then 3F as itself.
constexpr std::string_view kReplacement = "?!";

// One input for both conversions. Where the bytes are CP932 the two results are the same text;
// where they are not, the strict one is nullopt as a whole and the replacing one keeps what can be
// read.
struct Row {
    const char* what;
    std::string bytes;
    std::optional<std::string> strict; // cp932ToUtf8
    std::string replacing;             // cp932ToUtf8Replacing, with kReplacement
};

} // namespace

TEST(Cp932, TellsLeadBytes) {
    struct LeadRow {
        unsigned char byte;
        bool lead;
    };
    // The edges of 0x81 to 0x9F and of 0xE0 to 0xFC, each with its neighbour outside. The bytes
    // 0xA1 to 0xDF in the gap are half-width katakana, whole in one byte.
    const std::vector<LeadRow> rows{
        {0x40, false}, {0x5C, false}, {0x7F, false}, {0x80, false}, {0x81, true},
        {0x9F, true},  {0xA0, false}, {0xA1, false}, {0xDF, false}, {0xE0, true},
        {0xEF, true},  {0xFC, true},  {0xFD, false}, {0xFF, false},
    };
    // The cast makes a failure print a number instead of a raw character.
    for (const auto& row : rows)
        EXPECT_EQ(text::isCp932LeadByte(row.byte), row.lead) << int(row.byte);
}

// The edges of the lead and trail byte ranges, and what is not CP932.
TEST(Cp932, ConvertsToUtf8OrSaysWhereItIsNot) {
    // A bad pair costs only its lead byte, and reading goes on at the next one: FC FC gives ?! for
    // the pair's first byte and another ?! for the second, now a lead byte with nothing after it.
    // E3 81 happens to be a valid pair, so only the 82 left over is replaced.
    const std::vector<Row> rows{
        {"empty", "", "", ""},
        {"ASCII, backslash and tilde as themselves", "a\\~", "a\\~", "a\\~"},
        {"first lead, first trail", "\x81\x40", "\u3000", "\u3000"},
        {"last trail before the gap", "\x81\x7E", "×", "×"},
        {"first trail after the gap", "\x81\x80", "÷", "÷"},
        {"last trail", "\x81\xFC", "◯", "◯"},
        {"last lead of the first range", "\x9F\xFC", "滌", "滌"},
        {"first lead of the second range", "\xE0\x40", "漾", "漾"},
        {"last lead", "\xFC\x4B", "黑", "黑"},
        {"user-defined area", "\xF0\x40", "\uE000", "\uE000"},
        {"trail byte 0x5C", "\x95\x5C\\\x8B\xC8", "表\\曲", "表\\曲"},
        {"first and last half-width katakana", "\xA1\xDF", "｡ﾟ", "｡ﾟ"},
        {"trail byte below the range", "\x81\x3F", std::nullopt, "?!?"},
        {"trail byte in the gap", "\x81\x7Fz", std::nullopt, "?!\x7Fz"},
        {"trail byte above the range", "\x81\xFD", std::nullopt, "?!?!"},
        {"lead and trail that name no character", "\xFC\xFC", std::nullopt, "?!?!"},
        {"0x80 alone", "a\x80", std::nullopt, "a?!"},
        {"0xA0 alone", "\xA0", std::nullopt, "?!"},
        {"0xFD to 0xFF", "\xFD\xFE\xFF", std::nullopt, "?!?!?!"},
        {"lead byte cut off at the end", "\x83\x65\x83", std::nullopt, "テ?!"},
        {"UTF-8 is not CP932", "\xE3\x81\x82", std::nullopt, "縺?!"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(text::cp932ToUtf8(row.bytes), row.strict);
        EXPECT_EQ(text::cp932ToUtf8Replacing(row.bytes, kReplacement), row.replacing);
    }
}
