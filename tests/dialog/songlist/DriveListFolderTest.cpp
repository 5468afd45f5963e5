// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EditingFixtures.h"
#include "support/drive/DriveRunner.h"
#include "support/sound/SoundFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace editing_test;
using testing_support::runDrive;
using testing_support::SoundFixture;

// Started in an empty folder, a list chosen in another one plays the songs beside it with real
// sound, and the editing flow copies it into its own folder: the working directory followed the
// chosen list.
TEST(DriveListFolder, AChosenListsSongsAndTempCopyAreBesideIt) {
    SoundFixture sound;
    sound.toneWav("haru.wav", 1.0);
    auto list = sound.folder.write("list.uta", "No: 1\nTITLE: haru.wav\nPRICE: 1\n");
    // The editor sees the copy where the list is, and tells by leaving a mark.
    auto seen = sound.folder.path() / "temp-seen";
    auto editor = writeScript(sound.folder.path() / "editor.sh",
                              "[ -f '" + (sound.folder.path() / "temp.uta").string() +
                                  "' ] && touch '" + seen.string() + "'");
    TempDirectory start;
    auto run =
        runDrive("answer file " + list + "\nclick 1017\nwait 300\nclick 1010\nshow\n",
                 {"--mci=real"}, {"SORVANTI_EDITOR=" + editor.string()}, start.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("mci \"open haru.wav type waveaudio alias WaveFile\" -> 0"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Waveファイルが開けません"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("control 1003 edit \"削除 成功\""), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(seen)) << run.output;
    EXPECT_TRUE(fs::is_empty(start.path()));
}

// The scripted file dialog answers as the real one: a name relative to the working directory
// comes back whole (the list's name as the editor gets it), and a name that is no existing file
// is refused, which leaves the list as it was (the user can only cancel).
TEST(DriveListFolder, TheScriptedDialogCompletesRelativeNamesAndRefusesMissingFiles) {
    TempDirectory directory;
    directory.write("uta.uta", "No: 1\nTITLE: haru.wav\nPRICE: 5\n");
    fs::create_directory(directory.path() / "sub");
    directory.write("sub/other.uta", "No: 1\nTITLE: aki.wav\nPRICE: 7\n");
    auto full = (directory.path() / "sub" / "other.uta").string();
    auto run = runDrive("click 1008\nanswer file nothing.uta\nclick 1017\nshow\n"
                        "answer file sub/other.uta\nclick 1017\nclick 1010\nshow\n",
                        {}, {"SORVANTI_EDITOR"}, directory.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto second = run.output.find("filedialog", run.output.find("filedialog") + 1);
    ASSERT_NE(second, std::string::npos) << run.output;
    auto first = run.output.substr(0, second);
    EXPECT_NE(first.find(" refused \"nothing.uta\" cancel\n"), std::string::npos) << run.output;
    EXPECT_NE(first.find("line 0 \"1 haru.wav 5\""), std::string::npos) << run.output;
    auto rest = run.output.substr(second);
    EXPECT_NE(rest.find(" \"sub/other.uta\"\n"), std::string::npos) << run.output;
    EXPECT_NE(rest.find("process \"notepad.exe " + full + " \""), std::string::npos) << run.output;
}

// A list named on the driver's command line is taken as a choice with "他の utaファイル" before the
// script's first command: relative to the working directory, and one that cannot be opened gets
// the program's box while the run goes on.
TEST(DriveListFolder, TheListArgumentIsTakenAsTheOpenButtonsChoice) {
    TempDirectory directory;
    fs::create_directory(directory.path() / "sub");
    directory.write("sub/aki.wav", "");
    directory.write("sub/other.uta", "No: 1\nTITLE: aki.wav\nPRICE: 7\n");
    auto full = (directory.path() / "sub" / "other.uta").string();
    {
        auto run = runDrive("show\n", {"--list=sub/other.uta"}, {}, directory.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find("argument \"sub/other.uta\" taken\n"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("line 0 \"1 aki.wav 7\""), std::string::npos) << run.output;
        // Relative to the list's folder, so it opens (the fake refuses a missing file).
        EXPECT_NE(run.output.find("mci \"open aki.wav type waveaudio alias WaveFile\" -> 0"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("\nbox "), std::string::npos) << run.output;
    }
    {
        auto run = runDrive("show\n", {"--list=gone.uta"}, {}, directory.path().string());
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find("argument \"gone.uta\" taken\n"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("box \"エラー\" \"UTAファイルが開けません。\" ok\n"),
                  std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("control 1017 button"), std::string::npos) << run.output;
    }
}

// A dropped file is taken as a choice with "他の utaファイル" only when that button is enabled
// and the file is a list; anything else is refused and changes nothing.
TEST(DriveListFolder, ADropIsTakenOnlyWhereTheOpenButtonWouldBe) {
    TempDirectory directory;
    directory.write("haru.wav", "");
    directory.write("uta.uta", "No: 1\nTITLE: haru.wav\nPRICE: 5\n");
    auto other = directory.write("OTHER.UTA", "No: 1\nTITLE: haru.wav\nPRICE: 9\n");
    auto notes = directory.write("notes.txt", "No: 1\nTITLE: haru.wav\nPRICE: 3\n");
    auto run = runDrive("click 1008\nclick 1001\ndrop " + notes + "\nclick 1000\ndrop " + other +
                            "\nshow\nclick 1000\ndrop " + other + "\nshow\n",
                        {}, {}, directory.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // Each show prints the state, then what happened since the last one.
    const auto& output = run.output;
    auto secondShow = output.find("control 1000 ", output.find("control 1000 ") + 1);
    ASSERT_NE(secondShow, std::string::npos) << output;
    auto paused = output.substr(0, secondShow);
    EXPECT_NE(paused.find("drop \"" + notes + "\" refused\n"), std::string::npos) << output;
    EXPECT_NE(paused.find("drop \"" + other + "\" refused\n"), std::string::npos) << output;
    EXPECT_NE(paused.find("line 0 \"1 haru.wav 5\""), std::string::npos) << output;
    EXPECT_EQ(paused.find("haru.wav 9"), std::string::npos) << output;
    auto playing = output.substr(secondShow);
    EXPECT_NE(playing.find("line 0 \"1 haru.wav 9\""), std::string::npos) << output;
    EXPECT_NE(playing.find("drop \"" + other + "\" taken\n"), std::string::npos) << output;
    // No file dialog shows for a drop.
    EXPECT_EQ(run.output.find("filedialog"), std::string::npos) << run.output;
}

} // namespace
