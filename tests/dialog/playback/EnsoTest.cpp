// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFixture.h"

#include <gmock/gmock.h>

namespace playback_test {
namespace {

using ::testing::ElementsAre;

struct OpenCase {
    std::string name;
    std::string open;
};

void PrintTo(const OpenCase& row, std::ostream* out) {
    *out << '"' << row.name << '"';
}

class EnsoOpenTest : public PlaybackTest, public ::testing::WithParamInterface<OpenCase> {};

// The device type comes from the last three bytes alone, folded for ASCII letters only; the name
// goes in unquoted. Every file exists, so the open succeeds and the seek and play follow.
TEST_P(EnsoOpenTest, OpensWithTheClauseOfTheLastThreeBytes) {
    const auto& row = GetParam();
    createMediaFiles({row.name});
    harness.runPlayer({[&](Host&, CPlayerDialog& dialog) {
        dialog.m_nStartMs = 0;
        dialog.ENSO(row.name);
        EXPECT_THAT(takeCommands(), ElementsAre(row.open, "seek WaveFile to 0", kPlay));
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

INSTANTIATE_TEST_SUITE_P(
    Names, EnsoOpenTest,
    ::testing::Values(OpenCase{"song.wav", "open song.wav type waveaudio alias WaveFile"},
                      OpenCase{"SONG.WAV", "open SONG.WAV type waveaudio alias WaveFile"},
                      OpenCase{"Song.Wav", "open Song.Wav type waveaudio alias WaveFile"},
                      OpenCase{"track-mp3", "open track-mp3 type mpegvideo alias WaveFile"},
                      OpenCase{"x.MP3", "open x.MP3 type mpegvideo alias WaveFile"},
                      OpenCase{"a.mid", "open a.mid type sequencer alias WaveFile"},
                      OpenCase{"b.MiD", "open b.MiD type sequencer alias WaveFile"},
                      OpenCase{"wav", "open wav type waveaudio alias WaveFile"},
                      OpenCase{"x.midi", "open x.midi"}, OpenCase{"y.mpeg", "open y.mpeg"},
                      OpenCase{"z.wma", "open z.wma"}, OpenCase{"ab", "open ab"},
                      OpenCase{"m", "open m"},
                      // CP932 bytes pass through; only the ASCII end decides.
                      OpenCase{"\x8b\xc8.mp3", "open \x8b\xc8.mp3 type mpegvideo alias WaveFile"}));

using EnsoTest = PlaybackTest;

TEST_F(EnsoTest, SeeksToTheStartPositionAndPlaysWithTheDialogAsCallback) {
    createMediaFiles({"a.wav"});
    harness.runPlayer({[&](Host&, CPlayerDialog& dialog) {
        takeCommands();
        EXPECT_FALSE(dialog.m_btnPause.isEnabled());
        dialog.m_nStartMs = 15000;
        dialog.ENSO("a.wav");
        // Only the play names a callback window: the dialog's own.
        for (const auto& call : harness.mci.calls())
            EXPECT_EQ(call.hasCallback, call.command == kPlay) << call.command;
        EXPECT_THAT(takeCommands(), ElementsAre(kOpenA, "seek WaveFile to 15000", kPlay));
        EXPECT_EQ(harness.mci.lastCallback(), dialog.messagePort());
        EXPECT_TRUE(dialog.m_btnPause.isEnabled());
    }});
}

struct FailedOpenCase {
    std::string name;
    std::string open;
};

void PrintTo(const FailedOpenCase& row, std::ostream* out) {
    *out << '"' << row.name << '"';
}

class EnsoFailureTest : public PlaybackTest,
                        public ::testing::WithParamInterface<FailedOpenCase> {};

// A failed open stops the timeline and resets it, repaints the tick strip, reports, and then acts
// as a click on PAUSE; no seek or play follows.
TEST_P(EnsoFailureTest, StopsTheTimelineReportsAndTogglesPause) {
    const auto& row = GetParam();
    createMediaFiles({"my song.wav"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        dialog.m_nElapsedSec = 42;
        dialog.startTimer(1, 950);
        host.processPending();
        takeCommands();
        int paintsBefore = host.paintCount();
        auto logBefore = harness.log.all().size();

        dialog.ENSO(row.name);
        EXPECT_EQ(dialog.m_nElapsedSec, 0);
        host.processPending();
        EXPECT_GT(host.paintCount(), paintsBefore);

        EXPECT_THAT(takeCommands(), ElementsAre(row.open, "pause WaveFile"));
        EXPECT_FALSE(host.timerPeriod(1));
        ASSERT_EQ(harness.windows.boxes().size(), 1u);
        EXPECT_EQ(harness.windows.boxes()[0].request.text, kOpenFailedText);
        EXPECT_EQ(harness.windows.boxes()[0].request.caption, "エラー");
        EXPECT_EQ(dialog.m_bPaused, 1);
        EXPECT_EQ(dialog.m_btnPause.caption(), "REPLAY");
        EXPECT_TRUE(dialog.m_btnPause.isEnabled());
        // The box comes before the pause.
        auto log = harness.log.all();
        std::vector<std::string> after(log.begin() + static_cast<std::ptrdiff_t>(logBefore),
                                       log.end());
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[1].rfind("box ", 0), 0u) << after[1];
        EXPECT_EQ(after[2], "mci \"pause WaveFile\" -> 0");
    }});
}

INSTANTIATE_TEST_SUITE_P(
    Names, EnsoFailureTest,
    ::testing::Values(
        FailedOpenCase{"missing.wav", "open missing.wav type waveaudio alias WaveFile"},
        // Unquoted: MCI takes "my" as the file, which does not exist.
        FailedOpenCase{"my song.wav", "open my song.wav type waveaudio alias WaveFile"},
        FailedOpenCase{"", "open "}));

} // namespace
} // namespace playback_test
