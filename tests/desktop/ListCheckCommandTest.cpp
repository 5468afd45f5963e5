// SPDX-License-Identifier: GPL-3.0-or-later
// `sorvanti --check`, run as a user runs it: the installed program's own sound module measures
// the songs, and no window or display is needed.
#include "MediaGenerator.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing_support::record;

// A status of -1 means the command never started or did not exit normally, so it can't be mistaken
// for one of the program's exit codes.
struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the program through the shell from `root`. `arguments` goes in unquoted, so "a.uta b.uta"
// arrives as two arguments, while `root` stands in single quotes and must not contain one itself.
Outcome check(const fs::path& root, const std::string& arguments) {
    // The config folder and the Wine prefix point inside `root`, so drive mappings of the user
    // running the tests can't change where a song is found. Standard error joins the output, so
    // error messages can be compared too.
    std::string command = "cd '" + root.string() +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "
                          "XDG_CONFIG_HOME='" +
                          (root / "config").string() + "' WINEPREFIX='" +
                          (root / "no-wine").string() + "' " SORVANTI_PROGRAM " --check " +
                          arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 256> buffer{};
    // A line longer than 255 characters comes in several pieces, which the appending joins again.
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        outcome.output += buffer.data();
    int status = pclose(pipe);
    // pclose gives a wait status, not the exit code: an exit with 1 arrives as 256 and has to be
    // unpacked.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class ListCheckCommand : public testing::Test {
protected:
    void SetUp() override {
        // The canonical path has no symbolic links, so the expected texts match even where the
        // temporary folder is reached through one.
        root = fs::canonical(folder.path());
        fs::create_directories(root / "songs/ongaku");
        constexpr int kRate = 44100;
        ASSERT_TRUE(mediagen::writeWav((root / "songs/haru.wav").string(),
                                       mediagen::sweep(2.0, kRate, 440, 880), kRate));
        ASSERT_TRUE(mediagen::writeMidi((root / "songs/ongaku/yoru.mid").string(),
                                        {{72, 2}, {76, 2}}, 0, 240));
    }

    testing_support::TempDirectory folder;
    fs::path root;
};

TEST_F(ListCheckCommand, NamesEachSongsPlaceDecoderAndLengthAndFailsForAMissingOne) {
    folder.write("songs/uta.uta", record(1, "haru.wav", 2) + record(2, "C:\\ongaku\\yoru.mid", 9) +
                                      record(3, "D:\\missing.mp3", 4));
    // From another folder: the songs resolve beside the list.
    auto outcome = check(root, "songs/uta.uta");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    const std::string songs = (root / "songs").string();
    EXPECT_THAT(outcome.output, HasSubstr("1 haru.wav: " + songs +
                                          "/haru.wav, waveaudio by libsndfile, 2.0 s, PRICE: 2\n"));
    // The MIDI song was copied with its folder beside the list; its PRICE is far off.
    EXPECT_THAT(outcome.output, HasSubstr("2 C:\\ongaku\\yoru.mid: " + songs +
                                          "/ongaku/yoru.mid, sequencer by FluidSynth, "));
    // Only the start of the remark is compared, which leaves the MIDI song's measured length open.
    EXPECT_THAT(outcome.output, HasSubstr(", PRICE: 9 (PRICE "));
    EXPECT_THAT(outcome.output, HasSubstr("3 D:\\missing.mp3: not found; tried: "));
    EXPECT_THAT(outcome.output, HasSubstr(songs + "/missing.mp3; map the drive in " +
                                          (root / "config/sorvanti/drives").string() + "\n"));
    // The missing song's PRICE counts as well: 2 + 9 + 4 = 15.
    EXPECT_THAT(outcome.output, HasSubstr("total: PRICE: 15 s, real "));
    EXPECT_THAT(outcome.output, HasSubstr("; 2 of 3 songs play\n"));
}

TEST_F(ListCheckCommand, ChecksUtaUtaByDefaultAndPassesWhenEverySongPlays) {
    folder.write("uta.uta", record(1, "songs/haru.wav", 2));
    auto outcome = check(root, "");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // The whole output is compared, so a stray warning fails the test. PRICE 2 agrees with the 2.0
    // s measured, and no remark follows it.
    EXPECT_EQ(outcome.output, "1 songs/haru.wav: " + (root / "songs/haru.wav").string() +
                                  ", waveaudio by libsndfile, 2.0 s, PRICE: 2\n"
                                  "total: PRICE: 2 s, real 2.0 s; 1 of 1 songs play\n");
}

TEST_F(ListCheckCommand, AListThatCannotBeReadExitsWithTwo) {
    auto outcome = check(root, "nothing.uta");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output,
              "sorvanti: " + (root / "nothing.uta").string() + ": No such file or directory\n");
    // More than one list gives the same status as an unreadable one.
    EXPECT_EQ(check(root, "a.uta b.uta").status, 2);
}

} // namespace
