// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaybackFixture.h"
#include "mm/MultimediaNumbers.h"
#include "res/Resources.h"
#include "transcript/player/PlayerTranscript.h"

#include <functional>
#include <gmock/gmock.h>

namespace playback_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using Action = std::function<void(Host&, CPlayerDialog&)>;

// What one user action or notification leads to: the MCI commands it sends and the state after
// it, repaints included.
struct SequenceRow {
    // Names the row in the trace of a failed expectation.
    const char* what;
    Action act;
    std::vector<std::string> commands;
    // Seconds from the start of the list, not of the song: 10 + 20 = 30 when song 3 of kThreeSongs
    // starts.
    std::int32_t elapsed;
    // Song number, counted from 1, that the next completion turns to. One more than the number of
    // songs means that none is left, as 4 does after the three songs.
    int next;
    int selection;
    std::string name;   // edit 1002
    std::string length; // edit 1005
    bool timerOn;
};

void clickPlay(Host& host, CPlayerDialog&) {
    host.click(res::IDC_PLAY);
}

class SequencingTest : public PlaybackTest {
protected:
    // The callback is looked up when the action runs, not when the table is built, so each
    // completion goes to the play that is the latest by then. The lambda keeps this for the
    // harness and must not outlive the test.
    Action complete(ui::LParam device = 7) {
        return [this, device](Host& host, CPlayerDialog&) {
            postCompletion(harness, host, mm::MCI_NOTIFY_SUCCESSFUL, device);
        };
    }

    // Runs the rows in order on one dialog holding the given list.
    void runRows(const std::vector<Song>& songs, const std::vector<SequenceRow>& rows) {
        harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
            loadSongs(dialog, songs);
            // Drops whatever loading sent, so that the first row is compared with its own commands
            // only.
            takeCommands();
            // The rows share one dialog, and each starts from the state the row before it left.
            // Reordering or removing a row changes what the later ones should expect.
            for (const auto& row : rows) {
                SCOPED_TRACE(row.what);
                row.act(host, dialog);
                // Compares order and number as well as text, and empties the record for the next
                // row.
                EXPECT_THAT(takeCommands(), ElementsAreArray(row.commands));
                EXPECT_EQ(dialog.m_nElapsedSec, row.elapsed);
                EXPECT_EQ(dialog.m_nNextSong, row.next);
                EXPECT_EQ(host.control(res::IDC_SONG_LIST).selection, row.selection);
                EXPECT_EQ(host.text(res::IDC_SONG_NAME), row.name);
                EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), row.length);
                EXPECT_EQ(host.timerPeriod(1), timerRunning(row.timerOn));
            }
        }});
    }
};

// The commands that play a song from its beginning after another. Every song is opened under the
// same alias, WaveFile, so the device before it has to be closed before the open.
std::vector<std::string> startOf(const std::string& open) {
    return {kStop, kClose, open, "seek WaveFile to 0", kPlay};
}

// No timer tick runs here, so the count moves only by what the completions set: 0, then 10, then
// 10 + 20 = 30. The completion of song 3 adds nothing; the count stays at 30, the start of that
// song, and next stays at 4, which is why a further PLAY opens nothing either.
TEST_F(SequencingTest, PlayAndEachCompletionWalkTheListInOrder) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    runRows(
        kThreeSongs,
        {
            {"PLAY", clickPlay, startOf(kOpenA), 0, 2, 0, "a.wav", "10", true},
            {"song 1 ends", complete(), startOf(kOpenB), 10, 3, 1, "b.mp3", "20", true},
            {"song 2 ends", complete(), startOf(kOpenC), 30, 4, 2, "c.mid", "30", true},
            // The list has ended: the device is closed and the timer left running.
            {"song 3 ends", complete(), {kStop, kClose}, 30, 4, 2, "c.mid", "30", true},
            {"PLAY after the last song", clickPlay, {kStop, kClose}, 30, 4, 2, "c.mid", "30", true},
        });
}

// PLAY takes the same step as a completion. With song 2 playing, next is 3, so c.mid opens and the
// count is set to 30, the start of song 3, although song 2 has not been heard to its end.
TEST_F(SequencingTest, PlayWhileASongPlaysSkipsToTheNextFromItsStart) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    runRows(kThreeSongs,
            {
                {"PLAY", clickPlay, startOf(kOpenA), 0, 2, 0, "a.wav", "10", true},
                {"song 1 ends", complete(), startOf(kOpenB), 10, 3, 1, "b.mp3", "20", true},
                {"PLAY during song 2", clickPlay, startOf(kOpenC), 30, 4, 2, "c.mid", "30", true},
            });
}

TEST_F(SequencingTest, CompletionShowsItsDeviceAndTheStatus) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), "0"); // PLAY sends the completion itself
        EXPECT_EQ(host.text(res::IDC_STATUS), "MCI_NOTIFY_SUCCESSFUL");
        // 513 differs from the 0 that PLAY left in the edit and from the default device 7, so the
        // text can only come from this message.
        postCompletion(harness, host, mm::MCI_NOTIFY_SUCCESSFUL, 513);
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), "513");
    }});
}

// Codes other than 1 and the resume code (MCI's aborted, superseded, failed) change only the
// device shown.
TEST_F(SequencingTest, OtherCodesOnlyShowTheirDevice) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        // 12344 is one below the resume code 12345, which shows that the neighbouring value does
        // not resume.
        for (ui::WParam code : {2u, 4u, 8u, 12344u}) {
            SCOPED_TRACE(code);
            takeCommands();
            // Taken anew for each code, since the code before it has already changed the device
            // edit.
            auto before = transcript::renderPlayer(host, dialog);
            postCompletion(harness, host, code, 9);
            auto after = transcript::renderPlayer(host, dialog);
            EXPECT_THAT(takeCommands(), IsEmpty());
            // The loop below uses one index for both transcripts, so a difference in length has to
            // end the check here.
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t line = 0; line < before.size(); ++line) {
                // rfind with position 0 is a test for a prefix. The blank after 1016 keeps longer
                // numbers that begin with the same digits from matching.
                if (before[line].rfind("control 1016 ", 0) == 0)
                    EXPECT_EQ(after[line], "control 1016 edit \"9\" enabled");
                else
                    EXPECT_EQ(after[line], before[line]);
            }
        }
    }});
}

// The count set before the resume code arrives, and what the handler should then send and show.
struct ResumeCase {
    std::int32_t elapsed;
    // Empty when no song holds the second.
    std::vector<std::string> commands;
    std::string song; // edit 1016
    int next;
};

// GoogleTest finds this overload through the namespace of ResumeCase, so it has to stay beside the
// type. It names the failing case by its second.
void PrintTo(const ResumeCase& row, std::ostream* out) {
    *out << "elapsed " << row.elapsed;
}

// SequencingTest is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ResumeTest : public SequencingTest, public ::testing::WithParamInterface<ResumeCase> {};

// The resume code finds the song holding the elapsed second and plays it from there; it neither
// stops what plays (its senders do) nor moves the timeline, selection or song displays.
TEST_P(ResumeTest, PlaysTheSongHoldingTheElapsedSecondFromItsOffset) {
    const auto& row = GetParam();
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        // Set directly, with nothing played before, so the song has to be found from the count
        // alone.
        dialog.m_nElapsedSec = row.elapsed;
        takeCommands();
        // A text the player would not write itself, so that an untouched edit can be told from one
        // rewritten with the same song name.
        host.setText(res::IDC_SONG_NAME, "shown before");
        // Sent instead of posted: the handler has finished on return, and the repaints, which
        // would show the song, have not been worked off yet.
        dialog.sendMessage({mm::MM_MCINOTIFY, 12345, 0});
        EXPECT_THAT(takeCommands(), ElementsAreArray(row.commands));
        EXPECT_EQ(host.text(res::IDC_EVENT), "MCI_JISAKU");
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), row.song);
        EXPECT_EQ(dialog.m_nNextSong, row.next);
        EXPECT_EQ(dialog.m_nElapsedSec, row.elapsed);
        // No line was selected before, and the resume selects none.
        EXPECT_EQ(host.control(res::IDC_SONG_LIST).selection, -1);
        EXPECT_EQ(host.text(res::IDC_SONG_NAME), "shown before");
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

// The songs hold the seconds 0 to 9, 10 to 29 and 30 to 59, so 9 and 10 lie on either side of a
// boundary. Second 25 is 25 - 10 = 15 seconds into song 2, hence the seek to 15000; second 59 is
// 59 - 30 = 29 seconds into song 3, hence 29000.
INSTANTIATE_TEST_SUITE_P(
    TenTwentyThirty, ResumeTest,
    ::testing::Values(ResumeCase{9, {kOpenA, "seek WaveFile to 9000", kPlay}, "1", 2},
                      ResumeCase{10, {kOpenB, "seek WaveFile to 0", kPlay}, "2", 3},
                      ResumeCase{25, {kOpenB, "seek WaveFile to 15000", kPlay}, "2", 3},
                      ResumeCase{59, {kOpenC, "seek WaveFile to 29000", kPlay}, "3", 4},
                      // At or past the end no song holds the second: nothing is opened.
                      ResumeCase{60, {}, "3", 4}, ResumeCase{75, {}, "3", 4}));

// An offset of more than 24 days does not fit the milliseconds: the seek goes to the largest
// position instead of a wrapped one.
TEST_F(SequencingTest, ResumeFarIntoAVeryLongSongSeeksToTheLargestPosition) {
    createMediaFiles({"a.wav"});
    harness.runPlayer({[&](Host&, CPlayerDialog& dialog) {
        loadSongs(dialog, {{"a.wav", 3000000}});
        // The second lies inside the song of 3000000 seconds, so the song is found and opened. Its
        // offset is 2500000 * 1000 = 2500000000 ms, above the 2147483647 that a signed 32-bit
        // number holds.
        dialog.m_nElapsedSec = 2500000;
        takeCommands();
        dialog.sendMessage({mm::MM_MCINOTIFY, 12345, 0});
        EXPECT_THAT(takeCommands(), ElementsAre(kOpenA, "seek WaveFile to 2147483647", kPlay));
    }});
}

TEST_F(SequencingTest, DoubleClickJumpsToTheStartOfTheChosenSong) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        takeCommands();
        host.doubleClick(res::IDC_SONG_LIST, 2);
        // The stop and close come from the double-click; the open, seek and play come from the
        // resume code it sends, which does not stop anything itself.
        EXPECT_THAT(takeCommands(), ElementsAreArray(startOf(kOpenC)));
        EXPECT_EQ(dialog.m_nElapsedSec, 30);
        EXPECT_EQ(host.control(res::IDC_SEEK).trackbar.position, 30);
        EXPECT_EQ(host.control(res::IDC_SONG_LIST).selection, 2);
        EXPECT_EQ(host.text(res::IDC_SONG_NAME), "c.mid");
        EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), "30");
        // The offset within the song, next to the 30 seconds of the whole list.
        EXPECT_EQ(host.text(res::IDC_SONG_ELAPSED), "0");
        EXPECT_EQ(host.text(res::IDC_ELAPSED), "30");
        EXPECT_EQ(host.text(res::IDC_EVENT), "MCI_JISAKU");
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), "3");
        EXPECT_EQ(dialog.m_nNextSong, 4);
        EXPECT_EQ(host.timerPeriod(1), 950);
        EXPECT_TRUE(host.isEnabled(res::IDC_PAUSE));
    }});
}

TEST_F(SequencingTest, PauseTogglesBetweenPausedAndPlaying) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    struct PauseRow {
        std::string command;
        bool timerOn;
        std::string caption;
        bool othersEnabled; // seek, PLAY, other list, edit list
        int paused;
    };
    // The order matters: both clicks go to the same button of one dialog, and the second resumes
    // what the first paused.
    const PauseRow rows[] = {{"pause WaveFile", false, "REPLAY", false, 1},
                             {"resume WaveFile", true, "PAUSE", true, 0}};
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.command);
            takeCommands();
            host.click(res::IDC_PAUSE);
            EXPECT_THAT(takeCommands(), ElementsAre(row.command));
            EXPECT_EQ(host.timerPeriod(1), timerRunning(row.timerOn));
            EXPECT_EQ(host.text(res::IDC_PAUSE), row.caption);
            for (int id : {res::IDC_SEEK, res::IDC_PLAY, res::IDC_OTHER_LIST, res::IDC_EDIT_LIST})
                EXPECT_EQ(host.isEnabled(id), row.othersEnabled) << id;
            // PAUSE has to stay enabled, as it is the way back, and the song list still takes a
            // double-click during a pause.
            for (int id : {res::IDC_PAUSE, res::IDC_SONG_LIST,
                           res::IDC_DEFAULT_LIST /* disabled by loading, left as it is */})
                EXPECT_EQ(host.isEnabled(id), id != res::IDC_DEFAULT_LIST) << id;
            EXPECT_EQ(dialog.m_bPaused, row.paused);
            // Pausing does not use up a song: song 1 is still the current one.
            EXPECT_EQ(dialog.m_nNextSong, 2);
        }
    }});
}

TEST_F(SequencingTest, FortyNineSongsAreAllPlayedAndTheLastCompletionEndsTheList) {
    std::vector<Song> songs;
    for (int song = 1; song <= 49; ++song)
        songs.push_back({"s" + std::to_string(song) + ".wav", 2});
    // The jump goes straight to song 48, so the 47 songs before it are never opened and need no
    // files.
    createMediaFiles({"s48.wav", "s49.wav"});
    const std::string open48 = "open s48.wav type waveaudio alias WaveFile";
    const std::string open49 = "open s49.wav type waveaudio alias WaveFile";
    runRows(
        songs,
        {
            {"double-click on line 48",
             [](Host& host, CPlayerDialog&) { host.doubleClick(res::IDC_SONG_LIST, 47); },
             startOf(open48), 94, 49, 47, "s48.wav", "2", true},
            {"song 48 ends", complete(), startOf(open49), 94 + 2, 50, 48, "s49.wav", "2", true},
            {"song 49 ends", complete(), {kStop, kClose}, 96, 50, 48, "s49.wav", "2", true},
            {"PLAY after song 49", clickPlay, {kStop, kClose}, 96, 50, 48, "s49.wav", "2", true},
        });
}

TEST_F(SequencingTest, ASongOfLengthZeroEndsTheSequenceButJumpsPassOverIt) {
    // z.wav exists, so it is the length of 0 and not a missing file that ends the sequence.
    createMediaFiles({"a.wav", "z.wav", "c.mid", "d.wav"});
    const std::vector<Song> songs = {{"a.wav", 10}, {"z.wav", 0}, {"c.mid", 20}, {"d.wav", 5}};
    const std::string openD = "open d.wav type waveaudio alias WaveFile";
    // The line is captured by value because the action runs after this lambda has returned.
    auto doubleClickOn = [](int line) {
        return [line](Host& host, CPlayerDialog&) { host.doubleClick(res::IDC_SONG_LIST, line); };
    };
    runRows(songs, {
                       {"PLAY", clickPlay, startOf(kOpenA), 0, 2, 0, "a.wav", "10", true},
                       {"song 1 ends", complete(), {kStop, kClose}, 0, 2, 0, "a.wav", "10", true},
                       {"double-click on the empty song", doubleClickOn(1), startOf(kOpenC), 10, 4,
                        2, "c.mid", "20", true},
                       {"double-click on the song after it", doubleClickOn(2), startOf(kOpenC), 10,
                        4, 2, "c.mid", "20", true},
                       {"that song ends", complete(), startOf(openD), 30, 5, 3, "d.wav", "5", true},
                   });
}

// The handler's own steps are checked before the repaints that follow it: disabling the seek
// trackbar repaints it, and that paint reads the count back from the thumb.
TEST_F(SequencingTest, AFailedOpenReportsPausesAndTheSequenceMovesPastTheSong) {
    createMediaFiles({"a.wav", "c.mid"}); // b.mp3 is missing
    struct FailureRow {
        const char* what;
        // Makes the player go on from song 1 to song 2, whose open fails.
        ui::Message reachSong2;
        bool timerOn; // PLAY starts the timer after its completion returns; MCI's does not
    };
    // Both ways pause on the failure, which stops the timer. Only PLAY starts it again afterwards,
    // so that row ends with a running timer although the dialog shows the pause.
    const FailureRow rows[] = {
        {"song 1 ends", {mm::MM_MCINOTIFY, mm::MCI_NOTIFY_SUCCESSFUL, 7}, false},
        {"PLAY during song 1", ui::commandMessage(res::IDC_PLAY, ui::BN_CLICKED), true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
            loadSongs(dialog, kThreeSongs);
            host.click(res::IDC_PLAY);
            takeCommands();
            dialog.sendMessage(row.reachSong2);
            // The pause takes the place of the seek and play that follow an open that works.
            EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose, kOpenB, "pause WaveFile"));
            EXPECT_EQ(dialog.m_nElapsedSec, 10);
            // Next is already past the missing song, so a later completion would turn to song 3.
            EXPECT_EQ(dialog.m_nNextSong, 3);
            EXPECT_EQ(host.control(res::IDC_SONG_LIST).selection, 1);
            EXPECT_EQ(host.text(res::IDC_SONG_NAME), "b.mp3");
            EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), "20");
            EXPECT_EQ(host.timerPeriod(1), timerRunning(row.timerOn));
            EXPECT_EQ(dialog.m_bPaused, 1);
            EXPECT_EQ(host.text(res::IDC_PAUSE), "REPLAY");
            for (int id : {res::IDC_SEEK, res::IDC_PLAY, res::IDC_OTHER_LIST, res::IDC_EDIT_LIST})
                EXPECT_FALSE(host.isEnabled(id)) << id;
            host.processPending();
            // Compared with the thumb and not with a fixed number, since the repaint has
            // overwritten the count.
            EXPECT_EQ(dialog.m_nElapsedSec, host.control(res::IDC_SEEK).trackbar.position);
            // Nothing more plays until the user acts.
            EXPECT_THAT(takeCommands(), ElementsAre());
        }});
    }
    // One box for each row: the harness outlives both players and keeps the boxes of both.
    ASSERT_EQ(harness.windows.boxes().size(), 2u);
    for (const auto& box : harness.windows.boxes()) {
        EXPECT_EQ(box.request.text, kOpenFailedText);
        EXPECT_EQ(box.request.caption, "エラー");
    }
}

TEST_F(SequencingTest, AFailedOpenWhilePausedResumes) {
    createMediaFiles({"a.wav", "c.mid"}); // b.mp3 is missing
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        host.click(res::IDC_PAUSE);
        // The rest holds only from a pause; from a playing state the same failure pauses.
        ASSERT_EQ(dialog.m_bPaused, 1);
        takeCommands();
        host.doubleClick(res::IDC_SONG_LIST, 1);
        // The failure toggles the pause instead of setting it. The dialog was paused, so the
        // command is a resume, the caption goes back to PAUSE and the controls are enabled again.
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose, kOpenB, "resume WaveFile"));
        EXPECT_EQ(harness.windows.boxes().size(), 1u);
        EXPECT_EQ(dialog.m_bPaused, 0);
        EXPECT_EQ(host.text(res::IDC_PAUSE), "PAUSE");
        for (int id : {res::IDC_PAUSE, res::IDC_SEEK, res::IDC_PLAY, res::IDC_OTHER_LIST,
                       res::IDC_EDIT_LIST})
            EXPECT_TRUE(host.isEnabled(id)) << id;
        EXPECT_EQ(host.timerPeriod(1), 950);
        EXPECT_EQ(dialog.m_nNextSong, 3);
        // The failure reset the count, and the trackbar's repaint read it back from the thumb.
        EXPECT_EQ(dialog.m_nElapsedSec, 10);
    }});
}

// A double-click during a pause plays while the dialog still shows the pause.
TEST_F(SequencingTest, DoubleClickWhilePausedPlaysAndLeavesThePauseShown) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        host.click(res::IDC_PLAY);
        host.click(res::IDC_PAUSE);
        takeCommands();
        host.doubleClick(res::IDC_SONG_LIST, 1);
        EXPECT_THAT(takeCommands(), ElementsAreArray(startOf(kOpenB)));
        // The jump leaves the pause flag alone but starts the timer, so the dialog shows REPLAY
        // while the song plays and the count runs.
        EXPECT_EQ(dialog.m_bPaused, 1);
        EXPECT_EQ(host.text(res::IDC_PAUSE), "REPLAY");
        EXPECT_FALSE(host.isEnabled(res::IDC_SEEK));
        EXPECT_EQ(host.timerPeriod(1), 950);
        // The flag is still 1, so this click resumes, although the song is already playing, and
        // brings the dialog back in step.
        host.click(res::IDC_PAUSE);
        EXPECT_THAT(takeCommands(), ElementsAre("resume WaveFile"));
        EXPECT_EQ(host.text(res::IDC_PAUSE), "PAUSE");
        EXPECT_TRUE(host.isEnabled(res::IDC_SEEK));
    }});
}

TEST_F(SequencingTest, DoubleClickWithNothingSelectedPlaysSongOne) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        // -1 stands for no selected line; the jump then takes the first song instead of failing.
        host.doubleClick(res::IDC_SONG_LIST, -1);
        EXPECT_THAT(takeCommands(), ElementsAreArray(startOf(kOpenA)));
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), "1");
        EXPECT_EQ(dialog.m_nNextSong, 2);
        EXPECT_EQ(dialog.m_nStartMs, 0);
        EXPECT_EQ(host.timerPeriod(1), 950);
        EXPECT_TRUE(host.isEnabled(res::IDC_PAUSE));
    }});
}

// Before any list there is no song to open, not even a name left in the table: the jump only
// closes the device and starts the timeline.
TEST_F(SequencingTest, DoubleClickBeforeAnyListOpensNothing) {
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        takeCommands();
        host.doubleClick(res::IDC_SONG_LIST, 0);
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose));
        // An attempt to open would have failed and shown a box.
        EXPECT_TRUE(harness.windows.boxes().empty());
        EXPECT_EQ(host.text(res::IDC_EVENT), "MCI_JISAKU");
        EXPECT_EQ(host.text(res::IDC_NOTIFICATION), "1");
        EXPECT_EQ(host.text(res::IDC_SONG_NAME), "");
        EXPECT_EQ(dialog.m_nElapsedSec, 0);
        // The jump counts as one to song 1 even without a list, so next moves on to 2.
        EXPECT_EQ(dialog.m_nNextSong, 2);
        EXPECT_EQ(host.timerPeriod(1), 950);
        EXPECT_TRUE(host.isEnabled(res::IDC_PAUSE));
    }});
}

// A list without songs loaded after one with songs leaves the old names in the table; none of
// them is shown or opened.
TEST_F(SequencingTest, NamesLeftFromAnEarlierListAreNeverOpened) {
    createMediaFiles({"a.wav", "b.mp3", "c.mid"});
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        loadSongs(dialog, kThreeSongs);
        // Puts a.wav on display and opens it, so that there is something old to be left over.
        host.click(res::IDC_PLAY);
        loadSongs(dialog, {});
        // The repaint looks the song up again; with no lengths in the list it has to show an empty
        // name and 0.
        host.paintAll();
        EXPECT_EQ(host.text(res::IDC_SONG_NAME), "");
        EXPECT_EQ(host.text(res::IDC_SONG_SECONDS), "0");
        takeCommands();
        host.doubleClick(res::IDC_SONG_LIST, 0);
        host.click(res::IDC_PLAY);
        // One stop and close from the double-click and one from PLAY. The three files exist, so a
        // wrong open would succeed without a box; the lack of an open command is what proves the
        // point.
        EXPECT_THAT(takeCommands(), ElementsAre(kStop, kClose, kStop, kClose));
        EXPECT_EQ(host.text(res::IDC_SONG_NAME), "");
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

} // namespace
} // namespace playback_test
