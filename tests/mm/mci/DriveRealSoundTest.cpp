// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/drive/DriveRunner.h"
#include "support/sound/SoundFixture.h"

#include <fstream>
#include <gtest/gtest.h>

using testing_support::runDrive;
using testing_support::SoundFixture;

namespace {

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST(DriveRealSound, RefusesAnUnknownMciKind) {
    EXPECT_EQ(runDrive("", {"--mci=bogus"}).exitCode, 2);
}

TEST(DriveRealSound, WaitRunsTheSinkClockWithNothingToPlay) {
    SoundFixture sound;
    auto run = runDrive("wait 2000\nshow\nkey escape\n", {"--mci=real"});
    EXPECT_EQ(run.exitCode, 0);
    const auto& output = run.output;
    EXPECT_EQ(count(output, "ended IDCANCEL"), 1u);
    // The dialog's destructor closes with nothing open: the real service says so.
    EXPECT_EQ(count(output, "mci \"close WaveFile\" -> 263"), 1u) << output;
}

// A list of three songs played with real sound in the driver: each opened once, and the list
// ends. Enable once the dialog's list loading and playback handlers are in.
TEST(DriveRealSound, PlaysAListToItsEnd) {
    SoundFixture sound;
    sound.toneWav("haru.wav", 1.0);
    sound.toneMp3("natsu.mp3", 1.0);
    sound.tuneMidi("yoru.mid", 4);
    std::ofstream(sound.folder.file("uta.uta"))
        << "No: 1\nTITLE: haru.wav\nPRICE: 1\nNo: 2\nTITLE: natsu.mp3\nPRICE: 1\n"
           "No: 3\nTITLE: yoru.mid\nPRICE: 1\n";
    auto run = runDrive("cd " + sound.folder.path().string() +
                            "\nclick 1008\nclick 1001\nwait 5000\nshow\n",
                        {"--mci=real"});
    EXPECT_EQ(run.exitCode, 0);
    const auto& output = run.output;
    EXPECT_EQ(count(output, "mci \"open haru.wav type waveaudio alias WaveFile\" -> 0"), 1u);
    EXPECT_EQ(count(output, "mci \"open natsu.mp3 type mpegvideo alias WaveFile\" -> 0"), 1u);
    EXPECT_EQ(count(output, "mci \"open yoru.mid type sequencer alias WaveFile\" -> 0"), 1u);
    EXPECT_EQ(count(output, "mci \"play WaveFile notify\" notify -> 0"), 3u);
    EXPECT_NE(output.find("next=4"), std::string::npos) << output;
}

} // namespace
