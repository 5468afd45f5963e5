// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFixture.h"
#include "mm/MultimediaNumbers.h"
#include "mm/fake/RecordingMci.h"
#include "res/Resources.h"
#include "services/Services.h"
#include "transcript/player/PlayerTranscript.h"

#include <gmock/gmock.h>
#include <limits>

namespace playback_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

struct LookupCase {
    std::vector<std::int32_t> lengths;
    std::int32_t second;
    int song;
    std::int32_t offset;
};

void PrintTo(const LookupCase& row, std::ostream* out) {
    *out << "lengths";
    for (auto length : row.lengths)
        *out << ' ' << length;
    *out << ", second " << row.second;
}

// The lookup reads only the song table, so it runs on a dialog that was never shown; only its
// destructor's stop and close reach a service, the MCI.
class LocateSongTest : public ::testing::TestWithParam<LookupCase> {
protected:
    mm::fake::RecordingMci mci;
    services::ScopedServices installed{{.mci = &mci}};
};

TEST_P(LocateSongTest, FindsTheSongAndOffset) {
    const auto& row = GetParam();
    CPlayerDialog dialog;
    for (std::size_t index = 0; index < row.lengths.size(); ++index)
        dialog.m_songs[index + 1].nSeconds = row.lengths[index];
    auto found = dialog.LocateSong(row.second);
    EXPECT_EQ(found.song, row.song);
    EXPECT_EQ(found.offset, row.offset);
}

const std::vector<std::int32_t> kHundredFiftyThirty = {100, 50, 30};
constexpr auto kMaxCount = std::numeric_limits<std::int32_t>::max();

INSTANTIATE_TEST_SUITE_P(HundredFiftyThirty, LocateSongTest,
                         ::testing::Values(LookupCase{kHundredFiftyThirty, 0, 1, 0},
                                           LookupCase{kHundredFiftyThirty, 99, 1, 99},
                                           LookupCase{kHundredFiftyThirty, 100, 2, 0},
                                           LookupCase{kHundredFiftyThirty, 149, 2, 49},
                                           LookupCase{kHundredFiftyThirty, 150, 3, 0},
                                           LookupCase{kHundredFiftyThirty, 179, 3, 29},
                                           // At or past the total: the end of the last song.
                                           LookupCase{kHundredFiftyThirty, 180, 3, 30},
                                           LookupCase{kHundredFiftyThirty, 181, 3, 30},
                                           LookupCase{kHundredFiftyThirty, kMaxCount, 3, 30},
                                           LookupCase{kHundredFiftyThirty, -1, 1, 0}));

INSTANTIATE_TEST_SUITE_P(
    Edges, LocateSongTest,
    ::testing::Values(
        // A song of length 0 between others is passed over, never found.
        LookupCase{{10, 0, 20}, 9, 1, 9}, LookupCase{{10, 0, 20}, 10, 3, 0},
        LookupCase{{10, 0, 20}, 29, 3, 19}, LookupCase{{10, 0, 20}, 30, 3, 20},
        // With no song at all: song 1, an empty slot.
        LookupCase{{}, 0, 1, 0}, LookupCase{{}, 7, 1, 0}, LookupCase{{0, 0, 0}, 3, 1, 0},
        // The walk ends at the last song of the list, however far the count goes.
        LookupCase{{5}, 5, 1, 5}, LookupCase{{5}, 1000, 1, 5},
        LookupCase{std::vector<std::int32_t>(49, 2), 97, 49, 1},
        LookupCase{std::vector<std::int32_t>(49, 2), 98, 49, 2},
        LookupCase{std::vector<std::int32_t>(49, 2), 5000, 49, 2}));

using TimelineTest = PlaybackTest;

// The tick counts one second, shows it, moves the thumb, and shows the offset in the song; the
// repaint that follows shows the song. The tick that reaches the total stops the timer and
// disables PAUSE, still showing the count and moving the thumb.
TEST_F(TimelineTest, TickCountsUpAndStopsOnReachingTheTotal) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    struct TickRow {
        std::int32_t elapsed;
        std::string offset; // edit 1013
        bool timerOn;
    };
    const TickRow rows[] = {{59, "29", true}, {60, "30", false}};
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.doubleClick(res::IDC_SONG_LIST, 2);
        dialog.m_nElapsedSec = 58;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.elapsed);
            ASSERT_TRUE(host.tick());
            EXPECT_EQ(dialog.m_nElapsedSec, row.elapsed);
            EXPECT_EQ(host.text(res::IDC_ELAPSED), std::to_string(row.elapsed));
            EXPECT_EQ(host.control(res::IDC_SEEK).trackbar.position, row.elapsed);
            EXPECT_EQ(host.text(res::IDC_SONG_ELAPSED), row.offset);
            EXPECT_EQ(host.control(res::IDC_SONG_LIST).selection, 2);
            EXPECT_EQ(host.text(res::IDC_SONG_NAME), "c.mid");
            EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), "30");
            EXPECT_EQ(host.timerPeriod(1), timerRunning(row.timerOn));
            EXPECT_EQ(host.isEnabled(res::IDC_PAUSE), row.timerOn);
        }
        EXPECT_FALSE(host.tick());
    }});
}

// Equality, not "at least": a timer started at the total (PLAY after the last song) runs on, the
// count passing the total while the thumb stays at its maximum, until a paint reads it back.
TEST_F(TimelineTest, ATimerStartedAtTheTotalRunsOn) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.doubleClick(res::IDC_SONG_LIST, 2);
        dialog.m_nElapsedSec = 59;
        host.tick();
        ASSERT_FALSE(host.timerPeriod(1));
        postCompletion(harness, host, mm::MCI_NOTIFY_SUCCESSFUL);
        takeCommands();
        host.click(res::IDC_PLAY);
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose));
        for (std::int32_t expected : {61, 62, 63}) {
            ASSERT_TRUE(host.tick());
            EXPECT_EQ(dialog.m_nElapsedSec, expected);
            EXPECT_EQ(host.text(res::IDC_ELAPSED), std::to_string(expected));
            EXPECT_EQ(host.text(res::IDC_SONG_ELAPSED), "30");
            EXPECT_EQ(host.control(res::IDC_SEEK).trackbar.position, 60);
            EXPECT_EQ(host.timerPeriod(1), 950);
        }
        host.paintAll();
        EXPECT_EQ(dialog.m_nElapsedSec, 60);
        EXPECT_EQ(host.text(res::IDC_ELAPSED), "60");
        EXPECT_EQ(host.timerPeriod(1), 950);
    }});
}

// The pressed thumb paints even where it stands, and the paint reads the count back: after the
// timer has run past the total, a drag to the maximum (where the thumb already is) and a release
// leave playback stopped, as a release at the total does.
TEST_F(TimelineTest, ADragToTheMaximumAfterTheTimerRanPastTheTotalStopsOnRelease) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.doubleClick(res::IDC_SONG_LIST, 2);
        dialog.m_nElapsedSec = 59;
        host.tick();
        postCompletion(harness, host, mm::MCI_NOTIFY_SUCCESSFUL);
        host.click(res::IDC_PLAY);
        host.tick(1);
        host.tick(1);
        ASSERT_EQ(dialog.m_nElapsedSec, 62);
        ASSERT_EQ(host.control(res::IDC_SEEK).trackbar.position, 60);
        takeCommands();
        host.drag(res::IDC_SEEK, 60);
        EXPECT_EQ(dialog.m_nElapsedSec, 60);
        host.release(res::IDC_SEEK);
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose));
        EXPECT_FALSE(host.timerPeriod(1));
        EXPECT_FALSE(host.isEnabled(res::IDC_PAUSE));
        EXPECT_EQ(host.text(res::IDC_EVENT), "OnRelease");
        EXPECT_EQ(dialog.m_nElapsedSec, 60);
    }});
}

TEST_F(TimelineTest, OtherTimersLeaveTheTimelineAlone) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        auto before = transcript::renderPlayer(host, dialog);
        dialog.sendMessage({ui::WM_TIMER, 2, 0});
        host.processPending();
        EXPECT_EQ(transcript::renderPlayer(host, dialog), before);
    }});
}

struct PaintCase {
    int position;
    std::string elapsed; // edit 1014
    std::string offset;  // edit 1013
    int selection;
    std::string name;   // edit 1002
    std::string length; // edit 1005
};

void PrintTo(const PaintCase& row, std::ostream* out) {
    *out << "position " << row.position;
}

class SeekPaintTest : public PlaybackTest, public ::testing::WithParamInterface<PaintCase> {};

// Moving the thumb changes the count and shows the song under it, but plays nothing.
TEST_P(SeekPaintTest, ShowsTheSongUnderTheThumb) {
    const auto& row = GetParam();
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, {{"a.wav", 100}, {"b.mp3", 50}, {"c.mid", 30}});
        takeCommands();
        // Dragged there from elsewhere, so the thumb moves and paints.
        host.drag(res::IDC_SEEK, 90);
        host.drag(res::IDC_SEEK, row.position);
        EXPECT_EQ(dialog.m_nElapsedSec, std::stoi(row.elapsed));
        EXPECT_EQ(host.text(res::IDC_ELAPSED), row.elapsed);
        EXPECT_EQ(host.text(res::IDC_SONG_ELAPSED), row.offset);
        EXPECT_EQ(host.control(res::IDC_SONG_LIST).selection, row.selection);
        EXPECT_EQ(host.text(res::IDC_SONG_NAME), row.name);
        EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), row.length);
        EXPECT_TRUE(harness.mci.calls().empty());
    }});
}

INSTANTIATE_TEST_SUITE_P(
    HundredFiftyThirty, SeekPaintTest,
    ::testing::Values(PaintCase{0, "1", "1", 0, "a.wav", "100"}, // kept at the minimum
                      PaintCase{100, "100", "0", 1, "b.mp3", "50"},
                      PaintCase{179, "179", "29", 2, "c.mid", "30"},
                      PaintCase{180, "180", "30", 2, "c.mid", "30"},
                      PaintCase{500, "180", "30", 2, "c.mid", "30"})); // kept at the maximum

struct ReleaseCase {
    int position;
    std::vector<std::string> commands;
    bool playing;      // timer on and PAUSE enabled
    std::string event; // edit 1004
};

void PrintTo(const ReleaseCase& row, std::ostream* out) {
    *out << "position " << row.position;
}

class SeekReleaseTest : public PlaybackTest, public ::testing::WithParamInterface<ReleaseCase> {};

// Letting go of the thumb restarts playback at the second under it; at the maximum it leaves
// playback stopped and closed.
TEST_P(SeekReleaseTest, ResumesAtTheThumbOrStopsAtTheEnd) {
    const auto& row = GetParam();
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, {{"a.wav", 100}, {"b.mp3", 50}, {"c.mid", 30}});
        host.click(res::IDC_PLAY);
        host.drag(res::IDC_SEEK, 90);
        host.drag(res::IDC_SEEK, row.position);
        takeCommands();
        host.release(res::IDC_SEEK);
        EXPECT_THAT(takeCommands(), ElementsAreArray(row.commands));
        EXPECT_EQ(host.timerPeriod(1), timerRunning(row.playing));
        EXPECT_EQ(host.isEnabled(res::IDC_PAUSE), row.playing);
        EXPECT_EQ(host.text(res::IDC_EVENT), row.event);
        EXPECT_EQ(dialog.m_nElapsedSec, row.position);
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

INSTANTIATE_TEST_SUITE_P(
    HundredFiftyThirty, SeekReleaseTest,
    ::testing::Values(
        ReleaseCase{
            120, {kStop, kClose, kOpenB, "seek WaveFile to 20000", kPlay}, true, "MCI_JISAKU"},
        ReleaseCase{
            179, {kStop, kClose, kOpenC, "seek WaveFile to 29000", kPlay}, true, "MCI_JISAKU"},
        ReleaseCase{1, {kStop, kClose, kOpenA, "seek WaveFile to 1000", kPlay}, true, "MCI_JISAKU"},
        ReleaseCase{180, {kStop, kClose}, false, "OnRelease"}));

TEST_F(TimelineTest, ReleaseSetsWhatTheResumePlaysNext) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, {{"a.wav", 100}, {"b.mp3", 50}, {"c.mid", 30}});
        host.drag(res::IDC_SEEK, 120);
        host.release(res::IDC_SEEK);
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), "2");
        EXPECT_EQ(dialog.m_nNextSong, 3);
        EXPECT_EQ(dialog.m_nStartMs, 20000);
        takeCommands();
        postCompletion(harness, host, mm::MCI_NOTIFY_SUCCESSFUL);
        EXPECT_THAT(takeCommands(),
                    ElementsAre(kStop, kClose, kOpenC, "seek WaveFile to 0", kPlay));
        EXPECT_EQ(dialog.m_nElapsedSec, 150);
    }});
}

// Before any list the trackbar keeps its own range and the total is 0: a release anywhere but 0
// starts the timeline with nothing to play; at 0 it stops.
TEST_F(TimelineTest, ReleaseBeforeAnyListPlaysNothing) {
    struct Row {
        int position;
        bool timerOn;
    };
    const Row rows[] = {{50, true}, {0, false}};
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.position);
            host.drag(res::IDC_SEEK, row.position);
            EXPECT_EQ(host.text(res::IDC_SONG_NAME), "");
            EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), "0");
            takeCommands();
            host.release(res::IDC_SEEK);
            EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose));
            EXPECT_EQ(host.timerPeriod(1), timerRunning(row.timerOn));
            EXPECT_EQ(dialog.m_nElapsedSec, row.position);
        }
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

} // namespace
} // namespace playback_test
