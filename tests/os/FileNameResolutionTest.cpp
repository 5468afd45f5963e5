// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/FileNameResolution.h"

#include "support/TempDirectory.h"

#include <fstream>
#include <gtest/gtest.h>

using testing_support::TempDirectory;

namespace {

class FileNameResolution : public testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        for (const char* name : {"Ongaku/yoru.mid", "ongaku2/Haru.WAV", "exact.wav", "Exact.WAV",
                                 "夜/うた.mid", "表/曲.wav", "with space/a b.mp3"}) {
            if (auto parent = std::filesystem::path(name).parent_path(); !parent.empty())
                std::filesystem::create_directories(parent);
            std::ofstream(name) << "x";
        }
        std::filesystem::create_directory("folder.wav");
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    TempDirectory folder;
    std::filesystem::path m_previous;
};

// CP932 bytes of the Japanese names above, as a list written on Windows holds them.
const std::string kYoruCp932 = "\x96\xe9\\\x82\xa4\x82\xbd.mid"; // 夜\うた.mid
const std::string kOmoteCp932 = "\x95\x5c\\\x8b\xc8.wav";        // 表\曲.wav: 表 ends in 0x5C

struct Resolution {
    std::string name;
    std::optional<std::string> expected;
};

TEST_F(FileNameResolution, FindsWhatTheNameMeans) {
    const std::vector<Resolution> rows{
        {"exact.wav", "exact.wav"}, // the exact name wins over a case match
        {"Exact.WAV", "Exact.WAV"},
        {"EXACT.wav", "Exact.WAV"}, // otherwise the first match in byte order
        {"Ongaku\\Yoru.MID", "Ongaku/yoru.mid"},
        {"ongaku/YORU.mid", "Ongaku/yoru.mid"},
        {"./ONGAKU2\\haru.wav", "ongaku2/Haru.WAV"},
        {"Ongaku\\..\\exact.wav", "Ongaku/../exact.wav"},
        {kYoruCp932, "夜/うた.mid"},
        {kOmoteCp932, "表/曲.wav"},
        {"夜\\うた.MID", "夜/うた.mid"},
        {"with space\\A B.mp3", "with space/a b.mp3"},
        {"missing.wav", std::nullopt},
        {"Ongaku\\missing.mid", std::nullopt},
        {"folder.wav", std::nullopt}, // a folder is no media file
        {"Ongaku", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(os::resolveFileName(row.name), row.expected) << row.name;
}

TEST_F(FileNameResolution, AbsoluteNamesWalkFromTheRoot) {
    auto upper = folder.path().string() + "/ONGAKU/YORU.MID";
    auto found = os::resolveFileName(upper);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, folder.path().string() + "/Ongaku/yoru.mid");
}

// A list written on Windows may hold CP932 bytes that a lax UTF-8 decoder takes for an overlong
// form: "烙ｱ" is E0 80 B1, which would read as "1". The name must find its own file, not "1.wav".
TEST_F(FileNameResolution, Cp932NamesAreNeverReadAsOverlongUtf8) {
    for (const char* name : {"1.wav", "烙ｱ.wav"})
        std::ofstream(name) << "x";
    EXPECT_EQ(os::resolveFileName("\xE0\x80\xB1.wav"), "烙ｱ.wav");
    EXPECT_EQ(os::resolveFileName("\xE0\x80\xB1.WAV"), "烙ｱ.wav");
}

TEST(CaseFolding, FoldsLettersOfSeveralScripts) {
    EXPECT_EQ(os::foldCase("ABCxyz"), "abcxyz");
    EXPECT_EQ(os::foldCase("ÀÉÖ×"), "àéö×"); // the multiplication sign is no letter
    EXPECT_EQ(os::foldCase("ＡＢＣ"), "ａｂｃ");
    EXPECT_EQ(os::foldCase("ΑΩЖЁ"), "αωжё");
    EXPECT_EQ(os::foldCase("夜うた"), "夜うた");
    EXPECT_EQ(os::foldCase("\x96\xe9"), "\x96\xe9"); // not UTF-8: kept
    EXPECT_EQ(os::foldCase("\xC1\x81"), "\xC1\x81"); // an overlong "A" is no letter
}

} // namespace
