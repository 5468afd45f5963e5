// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/SongNameFit.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

std::string repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(SongNameFit, CutsLongTitlesOnCharacterBoundaries) {
    struct Row {
        const char* name;
        std::string title;
        std::size_t kept;
    };
    const Row rows[] = {
        {"short", "a.wav", 5},
        {"exactly_59", std::string(59, 'a'), 59},
        {"60_bytes", std::string(60, 'a'), 59},
        {"70_bytes", std::string(70, 'a'), 59},
        // CP932 歌 (0x89 0xCC) would straddle byte 59 after one ASCII byte: cut before it.
        {"cp932_straddling", "a" + repeat("\x89\xCC", 30), 59},
        {"cp932_straddling_even", "ab" + repeat("\x89\xCC", 30), 58},
        // A CP932 trail byte may look like ASCII (表 ends in 0x5C); it is never taken as a lead.
        {"cp932_backslash_trail", repeat("\x95\x5C", 31), 58},
        {"half_width_katakana", repeat("\xB1", 70), 59},
        // UTF-8 歌 is three bytes: 19 of them fill 57 bytes.
        {"utf8", repeat("歌", 25), 57},
        {"utf8_after_ascii", "ab" + repeat("歌", 25), 59},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(songNameLength(row.title), row.kept);
        SongSlot slot{};
        std::memset(slot.szName, 'X', sizeof slot.szName);
        slot.nSeconds = 42;
        storeSongName(slot, row.title);
        EXPECT_EQ(std::string(slot.szName), row.title.substr(0, row.kept));
        EXPECT_EQ(slot.nSeconds, 42);
    }
}

} // namespace
