// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/ListCheck.h"

#include "MediaGenerator.h"
#include "mm/mci/SongProbing.h"
#include "os/FileNameResolution.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using songlist::CheckResult;
using testing_support::record;

// Checks the result and the text that songlist::checkSongList gives for whole lists: where a song
// was found, what plays it, and its real length against PRICE. The fixture makes a temporary
// folder with two generated sounds the working directory and points the lookup of Windows places
// inside it. A test writes a list there, calls check() and compares the result with output and
// errorOutput, which each call fills anew.
constexpr int kRate = 44100;

class ListCheck : public testing::Test {
protected:
    void SetUp() override {
        m_previous = fs::current_path();
        // The expected texts are built from root, so links in the temporary path are resolved
        // first.
        root = fs::canonical(folder.path()).string();
        fs::current_path(root);
        // These places lie under root, so a Wine or WSL setup on the machine cannot change where
        // songs are found.
        os::WindowsPlaces places;
        places.configHome = root + "/config";
        places.winePrefix = root + "/no-wine";
        places.wslRoot = root + "/no-wsl";
        places.mountsFile = root + "/no-mounts";
        places.runtimeDir = root + "/no-runtime";
        os::setPlacesForTesting(places);
        ASSERT_TRUE(
            mediagen::writeWav(root + "/haru.wav", mediagen::sweep(2.0, kRate, 440, 880), kRate));
        ASSERT_TRUE(mediagen::writeMp3(root + "/natsu.mp3", mediagen::sweep(1.0, kRate, 220, 440),
                                       kRate, mediagen::Bitrate::Constant));
    }
    void TearDown() override {
        os::setPlacesForTesting(std::nullopt);
        // The working directory belongs to the whole process, so it is put back before the folder
        // member is destroyed.
        fs::current_path(m_previous);
    }

    CheckResult check(const std::string& list) {
        std::ostringstream out;
        std::ostringstream errors;
        auto result = songlist::checkSongList(
            list,
            [](const std::string& path, const std::string& type) {
                return mm::mci::probeSong(path, type, kRate);
            },
            out, errors);
        output = out.str();
        errorOutput = errors.str();
        return result;
    }

    testing_support::TempDirectory folder;
    std::string root;
    std::string output;
    std::string errorOutput;
    fs::path m_previous;
};

TEST_F(ListCheck, SaysWhereEachSongIsWhatPlaysItAndHowLongItIs) {
    folder.write("check.uta", record(1, "haru.wav", 2) + record(2, "C:\\ongaku\\yoru.mid", 180) +
                                  record(3, "NATSU.MP3", 5));
    EXPECT_EQ(check(root + "/check.uta"), CheckResult::SomeDoNot);
    // The missing song adds its PRICE but no real length: 2 + 180 + 5 = 187 against 2.0 + 1.0 =
    // 3.0, so 184.0 s too long. NATSU.MP3 is found in spite of its case, and 5 - 1.0 gives its
    // 4.0.
    EXPECT_EQ(output,
              "1 haru.wav: " + root +
                  "/haru.wav, waveaudio by libsndfile, 2.0 s, PRICE: 2\n"
                  "2 C:\\ongaku\\yoru.mid: not found; tried: " +
                  root + "/ongaku/yoru.mid, " + root + "/yoru.mid; map the drive in " + root +
                  "/config/sorvanti/drives\n"
                  "3 NATSU.MP3: " +
                  root +
                  "/natsu.mp3, mpegvideo by libmpg123, 1.0 s, PRICE: 5 "
                  "(PRICE 4.0 s too long)\n"
                  "total: PRICE: 187 s, real 3.0 s (PRICE 184.0 s too long); 2 of 3 songs play\n");
    EXPECT_EQ(errorOutput, "");
}

TEST_F(ListCheck, AListWhoseSongsAllPlayPasses) {
    folder.write("good.uta", record(7, "haru.wav", 3) + record(8, "natsu.mp3", 1));
    EXPECT_EQ(check("good.uta"), CheckResult::AllPlay);
    // Within a second is right: PRICE holds whole seconds.
    EXPECT_EQ(output, "7 haru.wav: " + root +
                          "/haru.wav, waveaudio by libsndfile, 2.0 s, PRICE: 3\n"
                          "8 natsu.mp3: " +
                          root +
                          "/natsu.mp3, mpegvideo by libmpg123, 1.0 s, PRICE: 1\n"
                          "total: PRICE: 4 s, real 3.0 s; 2 of 2 songs play\n");
}

TEST_F(ListCheck, ASongThatCannotBeOpenedFailsTheCheck) {
    folder.write("broken.wav", "not a sound");
    folder.write("broken.uta", record(1, "broken.wav", 4) + record(2, "plain.mid", 1));
    EXPECT_EQ(check("broken.uta"), CheckResult::SomeDoNot);
    // Compared only up to the colon, as the reason that follows is not fixed here.
    EXPECT_TRUE(output.starts_with("1 broken.wav: " + root +
                                   "/broken.wav, waveaudio by libsndfile cannot open it: "))
        << output;
    // A name without a drive letter has one place to try and gets no advice about mapping drives.
    EXPECT_NE(output.find("2 plain.mid: not found; tried: " + root + "/plain.mid\n"),
              std::string::npos)
        << output;
}

TEST_F(ListCheck, AListThatCannotBeReadIsReportedApart) {
    EXPECT_EQ(check("missing.uta"), CheckResult::ListUnreadable);
    EXPECT_EQ(output, "");
    EXPECT_EQ(errorOutput, "sorvanti: missing.uta: No such file or directory\n");
}

} // namespace
