// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/drive/DriveRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAreArray;
using testing_support::runDrive;

// The media controls' requests in a script: the account shows what the window did with them,
// and what the controls would show after.
TEST(DriveMedia, RequestsActAsTheWindowAllowsAndTheStateFollows) {
    testing_support::TempDirectory directory;
    directory.write("uta.uta", testing_support::record(1, "a.wav", 10) +
                                   testing_support::record(2, "b.mp3", 20));
    directory.write("a.wav", "");
    directory.write("b.mp3", "");
    auto run = runDrive("media state\n"
                        "media playpause\n"
                        "click 1008\n"
                        "media state\n"
                        "media playpause\n"
                        "tick 3\n"
                        "media state\n"
                        "media next\n"
                        "media seek 5000000\n"
                        "media position 1 1000000\n"
                        "media state\n"
                        "media pause\n"
                        "media seek 1000000\n"
                        "media state\n"
                        "media play\n"
                        "media previous\n"
                        "media state\n"
                        "show\n",
                        {}, {}, directory.path().string());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::vector<std::string> events;
    for (const auto& line : run.out)
        if (line.rfind("media ", 0) == 0 || line.rfind("mci ", 0) == 0)
            events.push_back(line);
    const std::vector<std::string> expected = {
        "media Stopped no song, can nothing",
        // PLAY is disabled before a list is loaded: the request did nothing. Stopped, the slider
        // and the list are there to use.
        R"(media Stopped song 1 "a.wav" 10 s at 0 us, can play seek next)",
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        R"(mci "open a.wav type waveaudio alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 0" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        R"(media Playing song 1 "a.wav" 10 s at 3000000 us, can play pause seek next)",
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        R"(mci "open b.mp3 type mpegvideo alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 0" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        R"(mci "open b.mp3 type mpegvideo alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 5000" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        // The position for song 1 came while song 2 played: stale, ignored.
        R"(media Playing song 2 "b.mp3" 20 s at 5000000 us, can play pause seek previous)",
        R"(mci "pause WaveFile" -> 0)",
        // Paused, the seek slider is disabled.
        R"(media Paused song 2 "b.mp3" 20 s at 5000000 us, can play previous)",
        R"(mci "resume WaveFile" -> 0)",
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
        R"(mci "open a.wav type waveaudio alias WaveFile" -> 0)",
        R"(mci "seek WaveFile to 0" -> 0)",
        R"(mci "play WaveFile notify" notify -> 0)",
        // The seek slider starts at second 1, so the list's double-click on song 1 lands there.
        R"(media Playing song 1 "a.wav" 10 s at 1000000 us, can play pause seek next)",
        // The script's end ends the dialog.
        R"(mci "stop  WaveFile" -> 0)",
        R"(mci "close WaveFile" -> 0)",
    };
    EXPECT_THAT(events, ElementsAreArray(expected)) << run.output;
}

} // namespace
