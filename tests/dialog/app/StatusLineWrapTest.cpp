// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/app/StatusLineWrap.h"

#include <gtest/gtest.h>

namespace {

using app::estimatedWidth;
using app::wrapStatusLine;

// Checks how a status text is broken into lines of at most a given width. The tests call
// wrapStatusLine with 119, the width of the About box's status line, and compare the result with
// expected lines. This helper measures each line apart from the wrapping code, by summing
// estimatedWidth one UTF-8 character at a time; withoutBreaks joins the lines again to show that
// no text went missing.
int widthOf(const std::string& line) {
    int width = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t length = 1;
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // pass for single-byte characters.
        auto lead = static_cast<unsigned char>(line[at]);
        // The highest bound is tested first because each test is only a lower limit: 0xE7 passes
        // both 0xE0 and 0xC0 and must count as three bytes.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        width += estimatedWidth(std::string_view(line).substr(at, length));
        at += length;
    }
    return width;
}

std::string withoutBreaks(const std::vector<std::string>& lines) {
    std::string joined;
    for (const auto& line : lines)
        joined += line;
    return joined;
}

TEST(StatusLineWrap, WidthsOfNarrowWideAndFullWidthCharacters) {
    EXPECT_EQ(estimatedWidth("i"), 3);
    EXPECT_EQ(estimatedWidth(" "), 3);
    EXPECT_EQ(estimatedWidth("a"), 4);
    EXPECT_EQ(estimatedWidth("/"), 4);
    EXPECT_EQ(estimatedWidth("S"), 5);
    EXPECT_EQ(estimatedWidth("7"), 5);
    EXPECT_EQ(estimatedWidth("m"), 6);
    EXPECT_EQ(estimatedWidth("W"), 7);
    EXPECT_EQ(estimatedWidth("ｱ"), 4); // half-width katakana
    EXPECT_EQ(estimatedWidth("ﾟ"), 4);
    EXPECT_EQ(estimatedWidth("版"), 7);
    EXPECT_EQ(estimatedWidth("Ａ"), 7);   // full-width Latin
    EXPECT_EQ(estimatedWidth("\xFF"), 7); // not UTF-8: a byte of its own
}

TEST(StatusLineWrap, EveryLineFitsAndNothingIsLost) {
    struct Row {
        const char* text;
        std::vector<std::string> lines;
    };
    // The cuts follow from the widths. An "a" is 4 wide, so 29 of them take 116 and a thirtieth
    // would reach 120. Full-width characters are 7 wide, so 17 fill exactly 119, which still fits.
    const Row rows[] = {
        {"silent", {"silent"}},
        {"", {}},
        // At the blank, with the blank dropped.
        {"SDL audio (pulseaudio); volume: this program's own stream",
         {"SDL audio (pulseaudio);", "volume: this program's own", "stream"}},
        // A path breaks after its slashes.
        {"no sound: /usr/lib/x86_64-linux-gnu/sorvanti/sorvanti-sound.so does not exist",
         {"no sound: /usr/lib/", "x86_64-linux-gnu/sorvanti/", "sorvanti-sound.so does not exist"}},
        // A path goes whole to the next line rather than leave its first slash behind.
        {"no sound: no sound module: /usr/lib/sorvanti/sorvanti-sound.so",
         {"no sound: no sound module:", "/usr/lib/sorvanti/", "sorvanti-sound.so"}},
        // A word with no break in it is cut where the line is full.
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaa"}},
        // Full-width text is cut between characters, never inside one.
        {"ファイルが見つかりません。サウンドフォントがありません。",
         {"ファイルが見つかりません。サウンド", "フォントがありません。"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        auto lines = wrapStatusLine(row.text, 119);
        EXPECT_EQ(lines, row.lines);
        for (const auto& line : lines) {
            // Holds the limit against the measured width too, so a mistake in the expected lines
            // above would show.
            EXPECT_LE(widthOf(line), 119) << line;
            EXPECT_FALSE(line.empty());
            EXPECT_NE(line.front(), ' ');
            EXPECT_NE(line.back(), ' ');
        }
    }
}

TEST(StatusLineWrap, JoinedLinesGiveTheTextBackButTheBlanksAtTheBreaks) {
    std::string text = "no sound: the sound module is not loaded: /home/user/build/lib/sorvanti is "
                       "writable by others; volume: ALSA mixer Master; MIDI: no General MIDI "
                       "SoundFont found (looked for /usr/share/sounds/sf2/default-GM.sf2)";
    auto lines = wrapStatusLine(text, 119);
    // Makes sure that the text was broken several times before the joined lines are compared.
    ASSERT_GT(lines.size(), 4u);
    std::string expected;
    for (char c : text)
        if (c != ' ')
            expected += c;
    std::string joined;
    // The blanks dropped at breaks cannot be told from the others here, so blanks are removed from
    // both sides.
    for (char c : withoutBreaks(lines))
        if (c != ' ')
            joined += c;
    EXPECT_EQ(joined, expected);
}

} // namespace
