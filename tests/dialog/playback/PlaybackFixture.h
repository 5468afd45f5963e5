// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"
#include "support/headless/DialogHarness.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace playback_test {

using testing_support::Host;

inline const std::string kStop = "stop  WaveFile"; // two blanks
inline const std::string kClose = "close WaveFile";
inline const std::string kOpenFailedText = "Waveファイルが開けません。ENSO 関数より";

struct Song {
    std::string name;
    std::int32_t seconds;
};

// The list of three songs most tests play: one of each device type.
inline const std::vector<Song> kThreeSongs = {{"a.wav", 10}, {"b.mp3", 20}, {"c.mid", 30}};
inline const std::string kOpenA = "open a.wav type waveaudio alias WaveFile";
inline const std::string kOpenB = "open b.mp3 type mpegvideo alias WaveFile";
inline const std::string kOpenC = "open c.mid type sequencer alias WaveFile";
inline const std::string kPlay = "play WaveFile notify";

// What the headless backend reports for timer 1: its period while it runs.
inline std::optional<int> timerRunning(bool running) {
    return running ? std::optional<int>(950) : std::nullopt;
}

// Posts a notification to the window the last play named, as MCI does, and lets it arrive.
void postCompletion(testing_support::DialogHarness& harness, Host& host, ui::WParam code,
                    ui::LParam device = 7);

// Runs the player on the headless backend in a working directory of its own, holding empty
// media files for the songs that should open (the recording MCI fails the open of a file that
// does not exist).
class PlaybackTest : public ::testing::Test {
private:
    // First, so that the player runs and ends inside the directory.
    testing_support::TempDirectory m_directory;
    testing_support::ScopedWorkingDirectory m_inDirectory{m_directory.path()};

protected:
    void createMediaFiles(const std::vector<std::string>& names);
    // Writes the songs as the default list (uta.uta) of the working directory and loads it as the
    // default-list button does, into an emptied list box, so that a test may load a second list.
    void loadSongs(CPlayerDialog& dialog, const std::vector<Song>& songs);
    // The MCI commands sent since the last call.
    std::vector<std::string> takeCommands();

    testing_support::DialogHarness harness;
};

} // namespace playback_test
