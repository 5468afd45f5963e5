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

namespace {

namespace fs = std::filesystem;

// Every place a drive or a share of a list written on Windows may be found, made in one folder:
// the user's drive map, Wine's drive links, a WSL-like /mnt, a mounts file with Windows volumes
// and a CIFS mount, the desktop's share folders, and the list's own folder.
class WindowsNames : public testing::Test {
protected:
    void SetUp() override {
        const fs::path root = folder.path();
        for (const char* name :
             {"d-drive/uta/natsu.mp3", "nasmap/haru.wav", "winec/ongaku/wine.mid",
              "winec/夜/うた.mid", "winvol/Windows/system.ini", "winvol/Users/me/vol.wav",
              "data/only.wav", "wsl/e/wsl.wav", "wine/dosdevices-d/x.wav", "cifs/cifs.wav",
              "runtime/gvfs/smb-share:server=media,share=songs,user=me/gvfs.wav",
              "list/ongaku/yoru.mid", "list/yoru2.mid", "list/music/both.wav"})
            write(root / name);
        fs::create_directories(root / "wine/dosdevices");
        fs::create_directory_symlink(root / "winec", root / "wine/dosdevices/c:");
        // The map names D:, so Wine's own D: is not looked in.
        fs::create_directory_symlink(root / "wine/dosdevices-d", root / "wine/dosdevices/d:");
        fs::create_directories(root / "config/sorvanti");
        std::ofstream(root / "config/sorvanti/drives")
            << "# my drives\n"
            << "D: " << (root / "d-drive").string() << "\n"
            << "\n"
            << "   \\\\NAS\\music   " << (root / "nasmap").string() << "  \n"
            << "E /nowhere\n";
        // The kernel escapes the blank of "win vol" in the mounts file.
        fs::rename(root / "winvol", root / "win vol");
        std::ofstream(root / "mounts")
            << "proc /proc proc rw 0 0\n"
            << "/dev/sdb1 " << (root / "data").string() << " ntfs3 rw 0 0\n"
            << "/dev/sda2 " << (root / "win\\040vol").string() << " fuseblk rw 0 0\n"
            << "//FileServer/Public " << (root / "cifs").string() << " cifs rw 0 0\n";
        os::WindowsPlaces places;
        places.configHome = (root / "config").string();
        places.winePrefix = (root / "wine").string();
        places.wslRoot = (root / "wsl").string();
        places.mountsFile = (root / "mounts").string();
        places.runtimeDir = (root / "runtime").string();
        os::setPlacesForTesting(places);
    }
    void TearDown() override { os::setPlacesForTesting(std::nullopt); }

    static void write(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }

    std::string at(const std::string& relative) const {
        return (folder.path() / relative).string();
    }
    std::string list() const { return at("list"); }

    TempDirectory folder;
};

struct Place {
    std::string name;
    std::optional<std::string> expected; // under the test's folder
};

TEST_F(WindowsNames, AreFoundWhereTheDriveOrShareIsMounted) {
    const std::string yoruCp932 = "C:\\\x96\xe9\\\x82\xa4\x82\xbd.mid"; // C:\夜\うた.mid
    const std::vector<Place> rows{
        {"D:\\uta\\natsu.mp3", "d-drive/uta/natsu.mp3"}, // the drive map
        {"d:/UTA/Natsu.MP3", "d-drive/uta/natsu.mp3"},   // any case, either separator
        {"\\\\nas\\Music\\haru.wav", "nasmap/haru.wav"}, // a share in the drive map
        {"D:\\x.wav", std::nullopt},                     // mapped: Wine's D: is not looked in
        {"C:\\ongaku\\wine.mid", "wine/dosdevices/c:/ongaku/wine.mid"}, // Wine's drive link
        {"c:\\ONGAKU\\Wine.MID", "wine/dosdevices/c:/ongaku/wine.mid"},
        {yoruCp932, "wine/dosdevices/c:/夜/うた.mid"},          // a CP932 name
        {"C:\\Users\\me\\vol.wav", "win vol/Users/me/vol.wav"}, // a mounted Windows volume
        {"C:\\only.wav", std::nullopt},                         // a volume without Windows is no C:
        {"E:\\wsl.wav", "wsl/e/wsl.wav"},                       // WSL's /mnt/e
        {"\\\\fileserver\\public\\cifs.wav", "cifs/cifs.wav"},  // a CIFS mount
        {"\\\\Media\\Songs\\GVFS.wav",
         "runtime/gvfs/smb-share:server=media,share=songs,user=me/gvfs.wav"},
        {"C:\\ongaku\\yoru.mid", "list/ongaku/yoru.mid"},      // the moved folder, whole
        {"F:\\somewhere\\else\\YORU2.mid", "list/yoru2.mid"},  // the moved folder, the file only
        {"\\\\other\\music\\both.wav", "list/music/both.wav"}, // a share's folder moved beside
        {"G:\\missing.wav", std::nullopt},                     // nothing
        {"\\\\?\\C:\\ongaku\\yoru.mid", std::nullopt},         // no server: not a network name
    };
    for (const auto& row : rows) {
        auto found = os::resolveSongName(row.name, list());
        std::optional<std::string> expected;
        if (row.expected)
            expected = at(*row.expected);
        EXPECT_EQ(found.path ? std::optional(fs::path(*found.path).lexically_normal().string())
                             : std::nullopt,
                  expected)
            << row.name;
    }
}

TEST_F(WindowsNames, NamesWithoutADriveResolveAsBefore) {
    const auto previous = fs::current_path();
    fs::current_path(list());
    EXPECT_EQ(os::resolveFileName("Ongaku\\YORU.mid"), "ongaku/yoru.mid");
    EXPECT_EQ(os::resolveFileName("yoru.mid"), std::nullopt); // no moved-folder search
    auto missing = os::resolveSongName("nothing.wav");
    EXPECT_FALSE(missing.windowsName);
    EXPECT_TRUE(missing.tried.empty());
    EXPECT_EQ(os::describeTried(missing), "");
    fs::current_path(previous);
}

TEST_F(WindowsNames, SayWhereTheyWereLookedFor) {
    auto missing = os::resolveSongName("C:\\gone\\song.wav", list());
    EXPECT_FALSE(missing.path);
    EXPECT_EQ(os::describeTried(missing),
              "tried: " + at("wine/dosdevices/c:/gone/song.wav") + ", " +
                  at("win vol/gone/song.wav") + ", " + list() + "/gone/song.wav, " + list() +
                  "/song.wav; map the drive in " + at("config/sorvanti/drives"));
    auto share = os::resolveSongName("\\\\nas\\music\\gone.wav", list());
    EXPECT_EQ(share.tried,
              (std::vector<std::string>{at("nasmap/gone.wav"), list() + "/music/gone.wav",
                                        list() + "/gone.wav"}));
}

TEST_F(WindowsNames, ReportAnUnreadableMapLineOnce) {
    testing::internal::CaptureStderr();
    os::resolveSongName("Q:\\a.wav", list());
    os::resolveSongName("Q:\\b.wav", list());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "sorvanti: " + at("config/sorvanti/drives") +
                  ": line 5 is not \"C: /folder\" or \"\\\\server\\share /folder\": E /nowhere\n");
}

TEST(WindowsName, TellsTheDriveOrShare) {
    auto drive = os::windowsName("c:\\Ongaku\\yoru.mid");
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->drive, 'c');
    EXPECT_EQ(drive->components, (std::vector<std::string>{"Ongaku", "yoru.mid"}));
    auto share = os::windowsName("\\\\nas\\music\\a\\b.wav");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->drive, 0);
    EXPECT_EQ(share->server, "nas");
    EXPECT_EQ(share->share, "music");
    EXPECT_EQ(share->components, (std::vector<std::string>{"a", "b.wav"}));
    for (const char* name : {"ongaku\\yoru.mid", "C:", "C:\\", "C:yoru.mid", "\\\\nas\\music",
                             "/home/me/a.wav", "12:\\a.wav"})
        EXPECT_FALSE(os::windowsName(name)) << name;
}

} // namespace
