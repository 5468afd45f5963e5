// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/Fifo.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/headless/DialogHarness.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using testing_support::DialogHarness;
using testing_support::Host;
using testing_support::record;
using testing_support::ScopedWorkingDirectory;
using testing_support::TempDirectory;

namespace {

namespace fs = std::filesystem;

// The one text expected in the message box for every failed load below, whether the file is
// missing or a read fails; the exact cause appears only on stderr.
constexpr const char* kCannotOpen = "UTAファイルが開けません。";

// Builds a list whose song n is named "sn.wav" and lasts firstSeconds + n seconds. By default song
// 1 lasts 11 and song 3 lasts 13; with firstSeconds 0 each length equals its song's number, which
// makes the total n(n+1)/2.
std::string numberedList(int records, int firstSeconds = 10) {
    std::string text;
    for (int song = 1; song <= records; ++song)
        text += record(song, "s" + std::to_string(song) + ".wav", firstSeconds + song);
    return text;
}

// Slots count from 1, unlike the lines of the list box: the song in slot 1 is shown as
// lines(host)[0].
std::string name(const CPlayerDialog& dialog, int slot) {
    return dialog.m_songs[slot].szName;
}

// The reference points into the host's control, so use it only inside the runPlayer callback and
// read it again after each load.
const std::vector<std::string>& lines(Host& host) {
    return host.control(res::IDC_SONG_LIST).lines;
}

// The total has to agree in three places: the dialog's field, the text shown and the upper end of
// the seek bar. The lower end stays 1 even for a total of 0, so an empty list gives the range 1 to
// 0.
void expectTotal(Host& host, const CPlayerDialog& dialog, std::int32_t total) {
    EXPECT_EQ(dialog.m_nTotalSec, total);
    EXPECT_EQ(host.control(res::IDC_TOTAL_SECONDS).text, std::to_string(total));
    EXPECT_EQ(host.control(res::IDC_SEEK).trackbar.minimum, 1);
    EXPECT_EQ(host.control(res::IDC_SEEK).trackbar.maximum, total);
}

// Runs the player's dialog in a temporary working directory and checks what a load leaves behind:
// slots, list box, total, buttons, message boxes and sound commands. The tests write a list file,
// load it inside a runPlayer callback by a button, a program argument or ReloadSongList(), then
// compare. The harness keeps its boxes and sound calls until they are cleared, so tests that load
// twice clear the calls or count from an earlier size.
class ListLoading : public testing::Test {
protected:
    // Choosing a list plays its first song at once, so the media the lists name exist here.
    ListLoading() {
        // Sixty files are more than the longest list made here, which has 50 records.
        for (int song = 1; song <= 60; ++song)
            directory.write("s" + std::to_string(song) + ".wav", "");
        for (const char* media : {"x.wav", "y.mp3", "z.mid", "new.wav"})
            directory.write(media, "");
    }

    // Queues the file dialog's answer and presses 1017.
    void chooseList(Host& host, const std::string& path) {
        // The answer has to be queued before the click, because the click itself opens the dialog
        // and takes it. A click with nothing queued counts as a cancel, which
        // CancelledFileDialogOnlyChangesTheButtons relies on.
        harness.windows.queueFileAnswer(path);
        host.click(res::IDC_OTHER_LIST);
    }

    // The order of these members matters: the working directory needs the path of the temporary
    // one, and destruction runs backwards, so the harness goes first and the directory is left
    // before its own object is destroyed.
    TempDirectory directory;
    ScopedWorkingDirectory inDirectory{directory.path()};
    DialogHarness harness;
};

TEST_F(ListLoading, DefaultListFillsTableListAndTotal) {
    // The button looks for the relative name "uta.uta", so the file is found only because the
    // fixture changed the working directory.
    directory.write("uta.uta", record(1, "haru.wav", 215) + record(2, "C:\\ongaku\\yoru.mid", 180));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        host.click(res::IDC_DEFAULT_LIST);
        EXPECT_EQ(lines(host),
                  (std::vector<std::string>{"1 haru.wav 215", "2 C:\\ongaku\\yoru.mid 180"}));
        EXPECT_EQ(name(dialog, 1), "haru.wav");
        EXPECT_EQ(dialog.m_songs[1].nSeconds, 215);
        EXPECT_EQ(name(dialog, 2), "C:\\ongaku\\yoru.mid");
        EXPECT_EQ(dialog.m_songs[2].nSeconds, 180);
        // The first slot after the last song has length 0, which ends the list.
        EXPECT_EQ(dialog.m_songs[3].nSeconds, 0);
        expectTotal(host, dialog, 395);
        EXPECT_EQ(dialog.m_strListFile, "uta.uta");
        EXPECT_FALSE(host.control(res::IDC_DEFAULT_LIST).enabled);
        EXPECT_TRUE(host.control(res::IDC_PLAY).enabled);
        EXPECT_TRUE(host.control(res::IDC_EDIT_LIST).enabled);
        EXPECT_TRUE(host.control(res::IDC_OTHER_LIST).enabled);
        // Loading the default list leaves playback alone.
        EXPECT_TRUE(harness.mci.calls().empty());
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

TEST_F(ListLoading, DefaultListMissingShowsTheErrorAndStillEnablesPlay) {
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        host.click(res::IDC_DEFAULT_LIST);
        // ASSERT leaves the callback when no box came up, so the index below is never out of
        // range.
        ASSERT_EQ(harness.windows.boxes().size(), 1u);
        EXPECT_EQ(harness.windows.boxes()[0].request.text, kCannotOpen);
        EXPECT_EQ(harness.windows.boxes()[0].request.caption, "エラー");
        EXPECT_EQ(harness.windows.boxes()[0].request.buttons, ui::MessageBoxButtons::Ok);
        EXPECT_TRUE(lines(host).empty());
        // A failed load still sets the total, here to 0, and stores the file name, just as a
        // successful one does.
        expectTotal(host, dialog, 0);
        EXPECT_EQ(dialog.m_strListFile, "uta.uta");
        EXPECT_FALSE(host.control(res::IDC_DEFAULT_LIST).enabled);
        EXPECT_TRUE(host.control(res::IDC_PLAY).enabled);
        EXPECT_TRUE(host.control(res::IDC_EDIT_LIST).enabled);
        // Button 1008 is never enabled again.
        host.click(res::IDC_DEFAULT_LIST);
        // A second load would fail again and add a second box, so a count still at 1 shows that
        // the click did nothing.
        EXPECT_EQ(harness.windows.boxes().size(), 1u);
    }});
}

TEST_F(ListLoading, ShorterListReplacesLongerOne) {
    auto ten = directory.write("ten.uta", numberedList(10));
    auto three = directory.write("three.uta", record(1, "x.wav", 7) + record(2, "y.mp3", 8) +
                                                  record(3, "z.mid", 9));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, ten);
        ASSERT_EQ(lines(host).size(), 10u);
        // Drops the commands of the first load, so that commands[0] below belongs to the second.
        harness.mci.clear();
        chooseList(host, three);
        EXPECT_EQ(lines(host), (std::vector<std::string>{"1 x.wav 7", "2 y.mp3 8", "3 z.mid 9"}));
        EXPECT_EQ(name(dialog, 3), "z.mid");
        for (int slot = 4; slot <= 10; ++slot) {
            EXPECT_EQ(dialog.m_songs[slot].nSeconds, 0) << slot;
            // Names of the old list stay; length 0 marks the end of the new one.
            EXPECT_EQ(name(dialog, slot), "s" + std::to_string(slot) + ".wav");
        }
        // 7 + 8 + 9 = 24. Had the old slots 4 to 10 kept their lengths of 14 to 20, they would
        // have added 119.
        expectTotal(host, dialog, 24);
        EXPECT_EQ(dialog.m_strListFile, three);
        auto commands = harness.mci.commands();
        // At least two, not exactly two: starting the new list's first song may add commands after
        // the stop and the close.
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[0], "stop  WaveFile");
        EXPECT_EQ(commands[1], "close WaveFile");
    }});
}

// Each load tells the sound the songs of the list now loaded (none for an empty list), so that it
// gets ready for them, or lets go of what they do not need, ahead of playing.
TEST_F(ListLoading, TellsTheSoundTheSongsOfTheListLoaded) {
    auto ten = directory.write("ten.uta", numberedList(10));
    auto three = directory.write("three.uta", record(1, "x.wav", 7) + record(2, "y.mp3", 8) +
                                                  record(3, "z.mid", 9));
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        chooseList(host, ten);
        EXPECT_EQ(harness.mci.expectedSongs().size(), 10u);
        chooseList(host, three);
        EXPECT_EQ(harness.mci.expectedSongs(),
                  (std::vector<std::string>{"x.wav", "y.mp3", "z.mid"}));
        chooseList(host, directory.write("empty.uta", ""));
        EXPECT_TRUE(harness.mci.expectedSongs().empty());
    }});
}

TEST_F(ListLoading, KeepsAtMost49Records) {
    // 49 fills the table exactly and 50 is one too many; both have to give the same result.
    for (int records : {49, 50}) {
        SCOPED_TRACE(records);
        auto path = directory.write("many.uta", numberedList(records, 0));
        harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
            chooseList(host, path);
            ASSERT_EQ(lines(host).size(), 49u);
            EXPECT_EQ(lines(host)[0], "1 s1.wav 1");
            EXPECT_EQ(lines(host)[48], "49 s49.wav 49");
            EXPECT_EQ(name(dialog, 49), "s49.wav");
            EXPECT_EQ(dialog.m_songs[49].nSeconds, 49);
            // 1 + 2 + ... + 49 = 1225. Counting the dropped fiftieth record would give 1275.
            expectTotal(host, dialog, 49 * 50 / 2);
        }});
    }
}

TEST_F(ListLoading, ZeroLengthRecordIsStoredAndCounted) {
    // Length 0 also marks the end of a list, so a zero in the middle shows that loading goes by
    // the file and not by the lengths: the third song is still read and the total is 10 + 0 + 20 =
    // 30.
    auto path = directory.write("gap.uta", record(1, "a.wav", 10) + record(2, "b.wav", 0) +
                                               record(3, "c.wav", 20));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, path);
        EXPECT_EQ(lines(host), (std::vector<std::string>{"1 a.wav 10", "2 b.wav 0", "3 c.wav 20"}));
        EXPECT_EQ(name(dialog, 2), "b.wav");
        EXPECT_EQ(dialog.m_songs[2].nSeconds, 0);
        EXPECT_EQ(dialog.m_songs[3].nSeconds, 20);
        expectTotal(host, dialog, 30);
    }});
}

TEST_F(ListLoading, EmptyListLoadsNothingWithoutMessage) {
    auto empty = directory.write("empty.uta", "");
    // Holds nothing but line ends, blanks and a tab, so no key is ever found.
    auto blank = directory.write("blank.uta", "\r\n\r\n  \t\n");
    for (const auto& path : {empty, blank}) {
        harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
            chooseList(host, path);
            EXPECT_TRUE(lines(host).empty());
            expectTotal(host, dialog, 0);
        }});
    }
    // Checked after both runs, because the harness outlives them and would hold a box from either.
    EXPECT_TRUE(harness.windows.boxes().empty());
}

TEST_F(ListLoading, ListGoneBeforeLoadingIsReportedAndPlaybackRestarts) {
    auto first = directory.write("first.uta", numberedList(2));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, first);
        harness.mci.clear();
        // Any value other than 1 will do; it makes the reset to song 1 visible below.
        dialog.m_nNextSong = 7;
        // Taken for button 1017 but removed before it could be read (the file dialog refuses a
        // missing file, so it comes as the program's argument here).
        host.openArgument(directory.file("gone.uta"));
        ASSERT_EQ(harness.windows.boxes().size(), 1u);
        EXPECT_EQ(harness.windows.boxes()[0].request.text, kCannotOpen);
        EXPECT_EQ(harness.windows.boxes()[0].request.caption, "エラー");
        EXPECT_TRUE(lines(host).empty());
        expectTotal(host, dialog, 0);
        // The new name replaces that of the first list although nothing could be read from it.
        EXPECT_EQ(dialog.m_strListFile, directory.file("gone.uta"));
        EXPECT_EQ(dialog.m_nNextSong, 1);
        auto commands = harness.mci.commands();
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[0], "stop  WaveFile");
        EXPECT_EQ(commands[1], "close WaveFile");
        EXPECT_TRUE(host.control(res::IDC_EDIT_LIST).enabled);
    }});
}

TEST_F(ListLoading, ReadErrorIsReportedAndEndsTheList) {
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        // Reading this process's memory from offset 0 fails with an I/O error.
        chooseList(host, "/proc/self/mem");
        // This file can be opened and fails only at the first read, yet the user sees the same box
        // as for a missing file.
        ASSERT_EQ(harness.windows.boxes().size(), 1u);
        EXPECT_EQ(harness.windows.boxes()[0].request.text, kCannotOpen);
        EXPECT_TRUE(lines(host).empty());
        expectTotal(host, dialog, 0);
    }});
}

TEST_F(ListLoading, EachUnreadableListIsNamedOnStderrWithTheSystemsReason) {
    fs::create_directory(directory.path() / "folder.uta");
    // Nothing ever writes to this FIFO, so a load that waited for a writer would hang the test.
    testing_support::makeFifo(directory.path() / "fifo.uta");
    // After the UTF-16 byte-order mark comes an odd number of bytes, which cuts the last two-byte
    // unit in half.
    directory.write("odd.uta", "\xFF\xFEN\0o\0:");
    // 2 GiB of zeros, made without writing them.
    ASSERT_EQ(::truncate(directory.write("huge.uta", "").c_str(), off_t{2} << 30), 0);
    struct Row {
        std::string list;
        std::string reason;
    };
    const Row rows[] = {
        {directory.file("missing.uta"), "No such file or directory"},
        {directory.file("folder.uta"), "Is a directory"},
        {directory.file("fifo.uta"), "not a regular file"},
        {directory.file("odd.uta"), "Invalid or incomplete multibyte or wide character"},
        {"/proc/self/mem", "Input/output error"},
        {directory.file("huge.uta"), "larger than 16 MiB, too large for a song list"},
    };
    harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.list);
            // Boxes pile up from row to row, so each row compares with the count just before its
            // own load.
            auto boxes = harness.windows.boxes().size();
            testing::internal::CaptureStderr();
            // Named on the command line: the open dialog would refuse a missing file at once.
            host.openArgument(row.list);
            // Reading the captured text also ends the capture, which has to happen before the next
            // row starts a new one. The whole output is compared, so one line per failed load is
            // all that may appear.
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "sorvanti: " + row.list + ": " + row.reason + "\n");
            ASSERT_EQ(harness.windows.boxes().size(), boxes + 1);
            EXPECT_EQ(harness.windows.boxes().back().request.text, kCannotOpen);
        }
    }});
}

TEST_F(ListLoading, AUtf16ListFromWindowsLoadsAsWritten) {
    std::u16string text = u"\xFEFFNo: 1\r\nTITLE: s1.wav\r\nPRICE: 11\r\n";
    // Each unit is written low byte first, so the mark 0xFEFF becomes FF FE and announces
    // little-endian text; 'N' becomes 4E 00.
    std::string bytes;
    for (char16_t unit : text)
        bytes += std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
    auto list = directory.write("wide.uta", bytes);
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, list);
        EXPECT_TRUE(harness.windows.boxes().empty());
        EXPECT_EQ(lines(host), std::vector<std::string>{"1 s1.wav 11"});
        EXPECT_EQ(name(dialog, 1), "s1.wav");
        expectTotal(host, dialog, 11);
    }});
}

TEST_F(ListLoading, CancelledFileDialogOnlyChangesTheButtons) {
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        // No answer is queued, so the dialog returns as cancelled.
        host.click(res::IDC_OTHER_LIST);
        ASSERT_EQ(harness.windows.fileDialogs().size(), 1u);
        const auto& request = harness.windows.fileDialogs()[0];
        EXPECT_EQ(request.title, "ahoahobaka!!");
        EXPECT_EQ(request.filterDescription, "曲情報ファイル(*.uta)");
        EXPECT_EQ(request.filterPattern, "*.uta");
        EXPECT_TRUE(request.fileMustExist);
        EXPECT_TRUE(host.control(res::IDC_PLAY).enabled);
        EXPECT_FALSE(host.control(res::IDC_DEFAULT_LIST).enabled);
        // With no list chosen there is nothing to edit, unlike after a failed load, where the file
        // name is known and the button is enabled.
        EXPECT_FALSE(host.control(res::IDC_EDIT_LIST).enabled);
        EXPECT_TRUE(lines(host).empty());
        EXPECT_EQ(dialog.m_strListFile, "");
        EXPECT_TRUE(harness.mci.calls().empty());
        EXPECT_TRUE(harness.windows.boxes().empty());
    }});
}

TEST_F(ListLoading, ChosenListRestartsTheTimelineFromSongOne) {
    auto path = directory.write("empty.uta", "");
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        dialog.startTimer(1, 950);
        // Leaves the old timer 50 ms short of firing, so if it survived the load, its tick would
        // come at clicked + 50 ms and fail the check for 950 ms below.
        host.advanceClock(std::chrono::milliseconds(900));
        auto clicked = harness.windows.now();
        dialog.m_nNextSong = 5;
        chooseList(host, path);
        EXPECT_EQ(dialog.m_nNextSong, 1);
        // The old timer is gone: timer 1 either stays off or runs on a schedule started anew.
        if (host.tick()) {
            EXPECT_GE(harness.windows.now(), clicked + std::chrono::milliseconds(950));
        }
    }});
}

TEST_F(ListLoading, LongTitleIsCutInTheSlotButListedWhole) {
    std::string title(66, 'n');
    title += ".wav"; // 70 bytes
    auto path = directory.write("long.uta", record(1, title, 5) + record(2, "next.wav", 6));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, path);
        ASSERT_EQ(lines(host).size(), 2u);
        EXPECT_EQ(lines(host)[0], "1 " + title + " 5");
        // The slot keeps the first 59 of the 70 bytes, all of them 'n', so the ".wav" is lost
        // there while the list box shows it.
        EXPECT_EQ(name(dialog, 1), title.substr(0, 59));
        // An uncut title could run over into the next slot, so that one is checked too.
        EXPECT_EQ(name(dialog, 2), "next.wav");
        EXPECT_EQ(dialog.m_songs[2].nSeconds, 6);
    }});
}

TEST_F(ListLoading, TotalStaysWithin32Bits) {
    // The true sum, 4294967294, does not fit 32 bits and would wrap to -2; the total has to stop
    // at 2147483647 instead.
    auto path = directory.write("huge.uta",
                                record(1, "a.wav", 2147483647) + record(2, "b.wav", 2147483647));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, path);
        expectTotal(host, dialog, 2147483647);
    }});
}

TEST_F(ListLoading, ReloadReadsTheEditedFileAndKeepsTheButtons) {
    auto path = directory.write("list.uta", numberedList(3));
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        chooseList(host, path);
        ASSERT_EQ(lines(host).size(), 3u);
        // The number 4 comes from the file and is shown as it stands, although this is the only
        // record.
        directory.write("list.uta", record(4, "new.wav", 30));
        // Disabled by hand, so that a reload that touched the buttons would be noticed.
        dialog.m_btnEditList.setEnabled(false);
        harness.mci.clear();
        dialog.m_nNextSong = 3;
        dialog.ReloadSongList();
        EXPECT_EQ(lines(host), (std::vector<std::string>{"4 new.wav 30"}));
        // Slot 2 held 12 seconds from the first load; the reload has to end the list after one
        // song.
        EXPECT_EQ(dialog.m_songs[2].nSeconds, 0);
        expectTotal(host, dialog, 30);
        EXPECT_EQ(dialog.m_strListFile, path);
        EXPECT_FALSE(host.control(res::IDC_EDIT_LIST).enabled);
        EXPECT_FALSE(host.control(res::IDC_DEFAULT_LIST).enabled);
        auto commands = harness.mci.commands();
        ASSERT_GE(commands.size(), 2u);
        EXPECT_EQ(commands[0], "stop  WaveFile");
        EXPECT_EQ(commands[1], "close WaveFile");
    }});
}

} // namespace
