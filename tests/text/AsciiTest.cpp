// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Ascii.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct FoldCase {
    const char* what;
    std::string a;
    std::string b;
    bool equal;
};

} // namespace

// Only the bytes A..Z fold: the bytes just outside the range, Latin-1 capitals and the bytes of
// UTF-8 characters must match exactly.
TEST(Ascii, FoldsOnlyAsciiLetters) {
    const std::vector<FoldCase> rows{
        {"same letters", "wav", "wav", true},
        {"upper against lower", "WAV", "wav", true},
        {"mixed", "MiD", "mId", true},
        {"A and Z, the ends of the range", "AZ", "az", true},
        {"@ and `, just before A and a", "@", "`", false},
        {"[ and {, just after Z and z", "[", "{", false},
        {"different letters", "mp3", "mp4", false},
        {"lengths differ", "wav", "wave", false},
        {"empty", "", "", true},
        {"Latin-1 capital E acute does not fold", "\xC9", "\xE9", false},
        {"UTF-8 capital E acute does not fold", "\xC3\x89", "\xC3\xA9", false},
        // Byte by byte: a CP932 trail byte in the range of the ASCII letters folds like one,
        // while full-width A (82 60) and full-width a (82 81) stay apart.
        {"CP932 trail byte in the letters' range", "\x83\x41", "\x83\x61", true},
        {"CP932 full-width A is not full-width a", "\x82\x60", "\x82\x81", false},
        {"NUL inside", std::string("a\0b", 3), std::string("A\0B", 3), true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(text::equalsIgnoringAsciiCase(row.a, row.b), row.equal) << row.what;
        EXPECT_EQ(text::equalsIgnoringAsciiCase(row.b, row.a), row.equal) << row.what;
    }
}

TEST(Ascii, LowersOnlyAsciiLetters) {
    EXPECT_EQ(text::asciiLowered("PulseAudio PIPEWIRE 09@[`{"), "pulseaudio pipewire 09@[`{");
    EXPECT_EQ(text::asciiLowered("\xC9\xC3\x89"), "\xC9\xC3\x89");
    EXPECT_EQ(text::asciiLower('Q'), 'q');
    EXPECT_EQ(text::asciiLower('\xD1'), '\xD1');
}
