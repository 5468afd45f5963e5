// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf16.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;
using text::ByteOrder;

// "a", U+6625 and U+1F3B5 (a surrogate pair) in UTF-16LE, and their UTF-8.
const std::string kWide = "a\0\x25\x66\x3C\xD8\xB5\xDF"s;
// Sequences of 1, 3 and 4 bytes, for units of 2, 2 and 2 + 2 bytes in kWide.
const std::string kUtf8 = "a\u6625\U0001F3B5";

TEST(Utf16, WholeTextConverts) {
    EXPECT_EQ(text::utf16ToUtf8(kWide, ByteOrder::LittleEndian), kUtf8);
    std::string big;
    // Only the two bytes inside each unit change places; the surrogates keep their order, high
    // before low, in either byte order.
    for (std::size_t at = 0; at < kWide.size(); at += 2)
        big += std::string{kWide[at + 1], kWide[at]};
    EXPECT_EQ(text::utf16ToUtf8(big, ByteOrder::BigEndian), kUtf8);
}

// Every split of the text into two and into single bytes gives the same UTF-8 as the whole.
TEST(Utf16Converter, AnySplitGivesTheWholeText) {
    // Both ends count: at 0 the first piece is empty, at the full 8 the second is.
    for (std::size_t cut = 0; cut <= kWide.size(); ++cut) {
        SCOPED_TRACE(cut);
        text::Utf16Converter converter(ByteOrder::LittleEndian);
        std::string out;
        EXPECT_TRUE(converter.convert(kWide.substr(0, cut), out));
        // An odd cut leaves half a unit, and 6 leaves the high surrogate without its low one.
        // Asking here must not disturb the converter, which still has to take the second piece and
        // complete the text.
        EXPECT_EQ(converter.finish(), cut % 2 == 0 && cut != 6 && cut != 7)
            << "only whole units and pairs end a text";
        EXPECT_TRUE(converter.convert(kWide.substr(cut), out));
        EXPECT_TRUE(converter.finish());
        // The converter appends to out, so the two pieces add up to the whole text.
        EXPECT_EQ(out, kUtf8);
    }
    // Byte by byte, the surrogate pair is spread over four calls, the most a character can need.
    text::Utf16Converter converter(ByteOrder::LittleEndian);
    std::string out;
    for (char byte : kWide)
        EXPECT_TRUE(converter.convert(std::string(1, byte), out));
    EXPECT_TRUE(converter.finish());
    EXPECT_EQ(out, kUtf8);
}

TEST(Utf16Converter, TextThatIsNotUtf16Fails) {
    struct Row {
        const char* name;
        std::string bytes;
        bool convertable; // the pieces convert, but the text does not end whole
    };
    // The first two rows go wrong in the middle, so convert itself fails. The last two only stop
    // too early, which convert cannot know and finish has to report. The second literal is split
    // because the letter a after \xD8 would be read as another hex digit.
    for (const Row& row : {Row{"lone_low_surrogate", "a\0\x00\xDC"s, false},
                           Row{"high_surrogate_then_letter",
                               "\x3C\xD8"
                               "a\0"s,
                               false},
                           Row{"odd_byte_at_the_end", "a\0b"s, true},
                           Row{"high_surrogate_at_the_end", "a\0\x3C\xD8"s, true}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text::utf16ToUtf8(row.bytes, ByteOrder::LittleEndian), std::nullopt);
        text::Utf16Converter converter(ByteOrder::LittleEndian);
        std::string out;
        bool converted = true;
        // convert stands before the && so that it is still called for the remaining bytes after a
        // failure, and a later success cannot hide that failure.
        for (char byte : row.bytes)
            converted = converter.convert(std::string(1, byte), out) && converted;
        EXPECT_EQ(converted, row.convertable);
        EXPECT_FALSE(converter.finish());
        // Once failed, it stays failed.
        if (!converted) {
            // These two bytes are a valid letter, refused only because of what came before.
            EXPECT_FALSE(converter.convert("a\0"s, out));
        }
    }
}

} // namespace
