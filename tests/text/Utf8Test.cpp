// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One byte sequence with what its first byte promises and what strict decoding makes of it. The
// two lengths differ when a good lead byte is followed by bytes that do not fit: E0 9F BF
// announces 3 but is an overlong U+07FF, so its valid length is 0.
struct Row {
    const char* what;
    std::string bytes;
    // 0 for a byte that can start no valid sequence: a continuation byte, C0, C1, or F5 and above.
    std::size_t leadLength;  // what the first byte announces
    std::size_t validLength; // the valid sequence at the start, 0 when there is none
    char32_t codePoint;      // when validLength > 0
};

} // namespace

// The edge bytes of each sequence length, and the forms the strict rule refuses.
TEST(Utf8, DecodesValidSequencesAndRefusesEverythingElse) {
    // The NUL row is built with a count, since a plain literal would end at the NUL and give an
    // empty string. F4 90 80 80 would be U+110000: F4 can still begin a valid sequence, so it
    // announces 4, and only the second byte rules it out. F5 never can, so it announces 0.
    const std::vector<Row> rows{
        {"NUL", std::string(1, '\0'), 1, 1, 0x0},
        {"last one-byte", "\x7F", 1, 1, 0x7F},
        {"first continuation byte alone", "\x80", 0, 0, 0},
        {"last continuation byte alone", "\xBF", 0, 0, 0},
        {"overlong NUL", "\xC0\x80", 0, 0, 0},
        {"overlong U+007F", "\xC1\xBF", 0, 0, 0},
        {"first two-byte", "\xC2\x80", 2, 2, 0x80},
        {"last two-byte", "\xDF\xBF", 2, 2, 0x7FF},
        {"two-byte, second byte below the continuations", "\xC2\x7F", 2, 0, 0},
        {"two-byte, second byte above the continuations", "\xC2\xC0", 2, 0, 0},
        {"two-byte cut off", "\xC2", 2, 0, 0},
        {"overlong U+07FF in three bytes", "\xE0\x9F\xBF", 3, 0, 0},
        {"first three-byte", "\xE0\xA0\x80", 3, 3, 0x800},
        {"last before the surrogates", "\xED\x9F\xBF", 3, 3, 0xD7FF},
        {"first surrogate", "\xED\xA0\x80", 3, 0, 0},
        {"last surrogate", "\xED\xBF\xBF", 3, 0, 0},
        {"first after the surrogates", "\xEE\x80\x80", 3, 3, 0xE000},
        {"last three-byte", "\xEF\xBF\xBF", 3, 3, 0xFFFF},
        {"three-byte cut off after two", "\xE3\x81", 3, 0, 0},
        {"three-byte, third byte no continuation", "\xE3\x81\x41", 3, 0, 0},
        {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", 4, 0, 0},
        {"first four-byte", "\xF0\x90\x80\x80", 4, 4, 0x10000},
        {"last code point", "\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 4, 0, 0},
        {"lead of nothing but code points above U+10FFFF", "\xF5\x80\x80\x80", 0, 0, 0},
        {"last byte", "\xFF", 0, 0, 0},
        {"four-byte cut off after three", "\xF0\x9F\x8E", 4, 0, 0},
        {"four-byte, fourth byte no continuation", "\xF0\x9F\x8E\x30", 4, 0, 0},
        {"CP932 kanji", "\x96\xE9", 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Plain char may be signed; the cast keeps bytes from 0x80 up from becoming negative. No
        // row may be empty, because the first byte is read here.
        EXPECT_EQ(text::utf8SequenceLength(static_cast<unsigned char>(row.bytes[0])),
                  row.leadLength);
        auto decoded = text::decodeUtf8(row.bytes, 0);
        EXPECT_EQ(decoded.length, row.validLength);
        // No row holds more than one valid sequence, so the text is valid exactly when that
        // sequence covers all of its bytes.
        const bool whole = row.validLength == row.bytes.size();
        EXPECT_EQ(text::isValidUtf8(row.bytes), whole);
        // A refused sequence has no code point to compare or to encode.
        if (row.validLength > 0) {
            EXPECT_EQ(decoded.codePoint, row.codePoint);
            std::string encoded;
            // Overlong forms are refused, so each code point has just one encoding, and writing it
            // again must give back the same bytes.
            text::appendUtf8(encoded, row.codePoint);
            EXPECT_EQ(encoded, row.bytes.substr(0, row.validLength));
        }
    }
}

TEST(Utf8, JudgesTheWholeTextAndDecodesAtAnyPosition) {
    // No bytes at all is valid text, although there is nothing to decode.
    EXPECT_TRUE(text::isValidUtf8(""));
    EXPECT_TRUE(text::isValidUtf8("曲情報ファイル(*.uta)"));
    EXPECT_FALSE(text::isValidUtf8("うた\xE3\x81")); // cut off at the end
    EXPECT_FALSE(text::isValidUtf8("a\xC0\xAFz"));   // an overlong slash in the middle

    // The letter takes byte 0 and the character bytes 1 to 3, so position 1 is its start and
    // position 2 a continuation byte.
    const std::string song = "a歌";
    EXPECT_EQ(text::decodeUtf8(song, 1).codePoint, U'歌');
    EXPECT_EQ(text::decodeUtf8(song, 1).length, 3u);
    EXPECT_EQ(text::decodeUtf8(song, 2).length, 0u); // inside the character
    // A sequence is never read past the end of the text, even when the buffer goes on.
    EXPECT_EQ(text::decodeUtf8(std::string_view(song).substr(0, 3), 1).length, 0u);
}
