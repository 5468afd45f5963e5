// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/drive/DriveRunner.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAreArray;
using testing_support::runDrive;

// A list written on Windows, played with real sound: one song copied beside the list with its
// folder, one on a network share the desktop has mounted, one on a drive the user has mapped.
TEST(DriveWindowsList, SongsOnDrivesAndSharesOpenAndPlayInTurn) {
    // Each path the run depends on lies under this one temporary folder, and the environment
    // passed to runDrive points into it, so the user's own settings and mounts play no part.
    testing_support::TempDirectory directory;
    const fs::path root = directory.path();
    const fs::path list = root / "list";
    // The folder carries the name GVfs gives a mounted SMB share: server nas, share music. The
    // song \\nas\music\haru.wav has to be found here by way of XDG_RUNTIME_DIR, so the two names
    // must match the ones in the list.
    const fs::path share = root / "runtime/gvfs/smb-share:server=nas,share=music";
    const fs::path drive = root / "d-drive";
    for (const auto& folder : {list / "ongaku", share, drive / "uta", root / "config/sorvanti"})
        fs::create_directories(folder);
    constexpr int kRate = 44100;
    // No drive C is mapped below. The song C:\ongaku\yoru.mid is found because its path without
    // the drive, ongaku/yoru.mid, exists beside the list.
    ASSERT_TRUE(
        mediagen::writeMidi((list / "ongaku/yoru.mid").string(), {{72, 2}, {76, 2}}, 0, 240));
    ASSERT_TRUE(mediagen::writeWav((share / "haru.wav").string(),
                                   mediagen::sweep(0.5, kRate, 440, 880), kRate));
    ASSERT_TRUE(mediagen::writeMp3((drive / "uta/natsu.mp3").string(),
                                   mediagen::sweep(0.5, kRate, 220, 440), kRate,
                                   mediagen::Bitrate::Constant));
    testing_support::writeFile(root / "config/sorvanti/drives",
                               "# the second disk\nD: " + drive.string() + "\n");
    testing_support::writeFile(list / "uta.uta",
                               testing_support::record(1, "C:\\ongaku\\yoru.mid", 1) +
                                   testing_support::record(2, "\\\\nas\\music\\haru.wav", 1) +
                                   testing_support::record(3, "D:\\uta\\natsu.mp3", 1));

    // There is one wait for each song, and each must outlast its song, since the next one opens
    // only when the one before has ended. WINEPREFIX names a folder that is never created, so no
    // Wine drive mapping can find a song in place of the drives file.
    auto run =
        runDrive("click 1008\nclick 1001\nwait 1500\nwait 1500\nwait 1500\nshow\n", {"--mci=real"},
                 {"XDG_CONFIG_HOME=" + (root / "config").string(),
                  "XDG_RUNTIME_DIR=" + (root / "runtime").string(),
                  "WINEPREFIX=" + (root / "no-wine").string()},
                 list.string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> commands;
    for (const auto& line : run.out)
        if (line.starts_with("mci "))
            commands.push_back(line);
    // Stop and close answer 263 while nothing is open as WaveFile, as in the first and last pairs,
    // and 0 once a song is. The open commands keep the Windows path from the list, with its
    // backslashes doubled by the transcript's quoting, and the device type follows the extension.
    const std::vector<std::string> expected = {
        R"(mci "stop  WaveFile" -> 263)",
        R"(mci "close WaveFile" -> 263)",
        R"(mci "open C:\\ongaku\\yoru.mid type sequencer alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 0" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        R"(mci "open \\\\nas\\music\\haru.wav type waveaudio alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 0" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        R"(mci "open D:\\uta\\natsu.mp3 type mpegvideo alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 0" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        // The last song has played to its end: slot 4 is empty, nothing more opens.
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        // The script's end ends the dialog.
        R"(mci "stop  WaveFile" -> 263)",
        R"(mci "close WaveFile" -> 263)",
    };
    EXPECT_THAT(commands, ElementsAreArray(expected)) << run.output;
}

// The same list where nothing can be found: the song's line on stderr says where it was looked
// for and where to map the drive.
TEST(DriveWindowsList, ASongFoundNowhereSaysWhereItWasLookedFor) {
    testing_support::TempDirectory directory;
    const fs::path root = directory.path();
    // The config folder exists but holds no drives file, so no drive is mapped.
    fs::create_directories(root / "config");
    testing_support::writeFile(root / "uta.uta",
                               testing_support::record(1, "C:\\ongaku\\yoru.mid", 1));
    auto run = runDrive("click 1008\nclick 1001\n", {"--mci=real"},
                        {"XDG_CONFIG_HOME=" + (root / "config").string(), "XDG_RUNTIME_DIR",
                         "WINEPREFIX=" + (root / "no-wine").string()},
                        root.string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The message shows the list's folder with symbolic links resolved, which matters where the
    // temporary folder is reached through one. The drives path is shown as it was passed in.
    const std::string folder = fs::canonical(root).string();
    // The order of the places is part of the check: the path as written, then the path without its
    // drive beside the list, then the bare file name there.
    EXPECT_THAT(run.errors,
                ::testing::HasSubstr("sorvanti: song C:\\ongaku\\yoru.mid: not found (tried "
                                     "C:\\ongaku\\yoru.mid, " +
                                     folder + "/ongaku/yoru.mid, " + folder +
                                     "/yoru.mid); map the drive in " +
                                     (root / "config/sorvanti/drives").string() + "\n"));
}

} // namespace
