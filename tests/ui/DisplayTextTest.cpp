// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

namespace {

// One string to display: the bytes as stored, the UTF-8 text expected from displayText, and a
// label that is printed when the two differ.
struct Row {
    const char* what;
    std::string bytes;
    std::string shown;
};

} // namespace

TEST(DisplayText, ShowsUtf8AsItIsAndEverythingElseAsCp932) {
    // The bytes EF BF BD are U+FFFD, the replacement character. A bad byte costs only itself: in
    // "a\x80z" the z after it still shows.
    const std::vector<Row> rows{
        {"ASCII", "1 a.wav 30", "1 a.wav 30"},
        {"UTF-8 Japanese", "曲情報ファイル(*.uta)", "曲情報ファイル(*.uta)"},
        {"CP932 kana and kanji", "\x83\x65\x83\x58\x83\x67 \x89\xcc.mid", "テスト 歌.mid"},
        {"CP932 half-width kana", "\xbb\xc4", "ｻﾄ"},
        {"CP932 backslash path", "Ongaku\\\x96\xe9.MID", "Ongaku\\夜.MID"},
        {"CP932 that would be an overlong form in UTF-8", "\xE0\x80\xB1", "烙ｱ"},
        {"byte that starts no character", "a\x80z", "a\xEF\xBF\xBDz"},
        {"lead byte cut off at the end", "\x83\x65\x83", "テ\xEF\xBF\xBD"},
        {"empty", "", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ui::displayText(row.bytes), row.shown) << row.what;
}
