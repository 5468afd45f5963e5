// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"
#include "support/EditingFixtures.h"
#include "support/Fifo.h"
#include "support/headless/DialogHarness.h"
#include "transcript/EventLog.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace editing_test;
using testing_support::Host;
using ui::headless::BoxAnswer;

// Presses the edit and lyrics buttons of a headless player and checks the events, boxes, status
// text and files that result. A test writes a list, installs a shell script as the editor and
// calls editList(), which puts a marker song in the dialog, clicks and returns an Outcome. Editing
// copies the list to temp.uta, waits for the editor, compares the two, asks about a change and
// deletes the copy. The marker song shows whether the list was reloaded. Names such as uta.uta are
// relative, so the fixture's working directory must stay in force throughout.
constexpr const char* kCannotStart = "プロセスを開始できない。パスは正確か？　ばか。";

// Builds the log line for the question about applying a change. The answer is part of the line, so
// a match proves both that the box was shown and how it was answered.
std::string questionBox(const std::string& listFile, const char* answer) {
    return "box \"sorvanti\" " +
           transcript::quoted("ファイル " + listFile + " の変更をただちに実行するか？") + " " +
           answer;
}

const std::string kTempBox = "box \"エラー\" \"ファイル temp.uta が開けません。\" ok";

bool contains(const std::vector<std::string>& events, const std::string& line) {
    return std::find(events.begin(), events.end(), line) != events.end();
}

bool anyStartsWith(const std::vector<std::string>& events, const std::string& prefix) {
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Gives -1 for a line that is not there. That is smaller than a real position, so a test comparing
// positions must first make sure that the earlier line was found.
std::ptrdiff_t indexOf(const std::vector<std::string>& events, const std::string& line) {
    auto found = std::find(events.begin(), events.end(), line);
    return found == events.end() ? -1 : found - events.begin();
}

// What the user saw from pressing the edit button once.
struct Outcome {
    std::vector<std::string> events;
    std::string status;
    std::vector<std::string> lines;
    std::vector<ui::headless::DrawnText> drawn;
    // A copy of the dialog's slots, taken while the player still runs, because the dialog is not
    // used after runPlayer() returns.
    std::array<SongSlot, kSongSlots> songs;
};

// The members depend on their order: the folder must exist before it becomes the working
// directory, and destruction in reverse ends the harness and the editor setting first, then leaves
// the folder before it is removed.
class ListEditingTest : public ::testing::Test {
protected:
    TempDirectory m_directory;
    ScopedWorkingDirectory m_inDirectory{m_directory.path()};
    std::optional<ScopedEnvironmentVariable> m_editorSetting;
    testing_support::DialogHarness m_harness;

    void useEditor(const std::string& body) {
        auto script = writeScript(m_directory.path() / "editor.sh", body);
        m_editorSetting.reset();
        m_editorSetting.emplace("SORVANTI_EDITOR", script.string());
    }

    // An editor that leaves the file with the given bytes, as a user saving it would.
    void useEditorSaving(const std::string& edited) {
        auto saved = m_directory.path() / "saved.txt";
        writeFile(saved, edited);
        // The redirection replaces the contents of the file the player passed as the first
        // argument, so the result does not depend on what the list held.
        useEditor("cat '" + saved.string() + "' > \"$1\"");
    }

    // Runs the player with listFile as its current list, a line in the list box and a song in
    // slot 1, presses the edit button and returns what followed.
    Outcome editList(const std::string& listFile, std::optional<BoxAnswer> answer = {}) {
        // Queued before the click, because the box is shown and answered while the click is being
        // handled.
        if (answer)
            m_harness.windows.queueBoxAnswer(*answer);
        Outcome outcome;
        m_harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
            dialog.m_strListFile = listFile;
            dialog.m_btnEditList.setEnabled(true);
            // This song is in none of the lists the tests write, so the line can stay only if the
            // list box is not filled again.
            dialog.m_listSongs.insertString(-1, "1 loaded.wav 42");
            std::strcpy(dialog.m_songs[1].szName, "loaded.wav");
            dialog.m_songs[1].nSeconds = 42;
            // Drops what was logged up to here, so that the first event returned is the first one
            // the click caused.
            m_harness.log.take();
            host.click(res::IDC_EDIT_LIST);
            outcome.events = m_harness.log.take();
            outcome.status = host.control(res::IDC_STATUS).text;
            outcome.lines = host.control(res::IDC_SONG_LIST).lines;
            outcome.drawn = host.drawnTexts();
            outcome.songs = dialog.m_songs;
        }});
        return outcome;
    }

    // Checks that the marker song from editList() is still in the list box and in slot 1, and that
    // no mci command was logged. It holds for an answer of No as well as for edits that raise no
    // question.
    static void expectNothingReloaded(const Outcome& outcome) {
        EXPECT_FALSE(anyStartsWith(outcome.events, "mci ")) << "playback was touched";
        EXPECT_EQ(outcome.lines, std::vector<std::string>{"1 loaded.wav 42"});
        EXPECT_STREQ(outcome.songs[1].szName, "loaded.wav");
        EXPECT_EQ(outcome.songs[1].nSeconds, 42);
    }
};

// Changes the first occurrence only, so from must be specific enough: in songList(51), "PRICE:
// 500" picks the 50th record, while "PRICE: 50" would stop at the 5th. A text that is not found is
// recorded as a failure, and replace() then throws std::out_of_range.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

struct ComparisonRow {
    // Also becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string original;
    std::string edited;
    // Whether the player has to ask about applying the change.
    bool asked;
};

// GoogleTest finds this overload by its name and signature and uses it to print the parameter in
// place of its raw bytes.
void PrintTo(const ComparisonRow& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<ComparisonRow>& comparisonRows() {
    // The rows mark the limits of the comparison. SpacingOnly holds the same fields with other
    // blanks, line ends, a tab and a vertical tab, and counts as unchanged. Record n costs 10 * n,
    // so 500 to 501 falls in the 50th record and is noticed, while 510 to 511 falls in the 51st
    // and is not.
    static const std::vector<ComparisonRow> rows = {
        {"NoChange", songList(3), songList(3), false},
        {"SpacingOnly", songList(3),
         "No:\t1 TITLE: song1.wav\r\nPRICE:   10\r\n\r\n No: 2\n\nTITLE:\nsong2.wav PRICE: 20 No: "
         "3 "
         "TITLE: song3.wav\vPRICE: 30",
         false},
        {"LengthChanged", songList(3), replaced(songList(3), "PRICE: 20", "PRICE: 25"), true},
        {"TitleChanged", songList(3), replaced(songList(3), "song3.wav", "song3.mid"), true},
        {"NumberOnly", songList(3), replaced(songList(3), "No: 2\n", "No: 7\n"), true},
        {"RecordAdded", songList(3), songList(4), true},
        {"LastRecordRemoved", songList(3), songList(2), true},
        {"ChangeIn50thRecord", songList(51), replaced(songList(51), "PRICE: 500", "PRICE: 501"),
         true},
        {"ChangeOnlyIn51stRecord", songList(51), replaced(songList(51), "PRICE: 510", "PRICE: 511"),
         false},
    };
    return rows;
}

class ListComparisonTest : public ListEditingTest,
                           public ::testing::WithParamInterface<ComparisonRow> {};

TEST_P(ListComparisonTest, AsksOnlyWhenOneOfTheFirst50RecordsChanged) {
    const auto& row = GetParam();
    writeFile("uta.uta", row.original);
    useEditorSaving(row.edited);

    // The answer is queued for the rows without a question too. If the box did appear there, its
    // line would be logged and the comparison with row.asked would fail.
    auto outcome = editList("uta.uta", BoxAnswer::No);

    // The copy has to be made before the editor starts, as afterwards the old contents of the list
    // would be gone.
    EXPECT_EQ(outcome.events[0], "file created temp.uta");
    EXPECT_EQ(outcome.events[1], "process \"notepad.exe uta.uta \" wait started");
    EXPECT_EQ(contains(outcome.events, questionBox("uta.uta", "no")), row.asked);
    // Being the last event, the deletion also shows that nothing was reloaded or played after the
    // answer No.
    EXPECT_EQ(outcome.events.back(), "file deleted temp.uta");
    EXPECT_EQ(outcome.status, "削除 成功");
    EXPECT_FALSE(fs::exists("temp.uta"));
    EXPECT_EQ(readFile("uta.uta"), row.edited) << "the saved edit stays on disk";
    EXPECT_TRUE(outcome.drawn.empty());
    expectNothingReloaded(outcome);
}

INSTANTIATE_TEST_SUITE_P(Edits, ListComparisonTest, ::testing::ValuesIn(comparisonRows()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ListEditingTest, YesDeletesTheCopyThenReloadsAndRestartsPlayback) {
    writeFile("uta.uta", songList(3));
    useEditorSaving(replaced(songList(3), "PRICE: 20", "PRICE: 25"));

    auto outcome = editList("uta.uta", BoxAnswer::Yes);

    auto question = indexOf(outcome.events, questionBox("uta.uta", "yes"));
    auto deleted = indexOf(outcome.events, "file deleted temp.uta");
    auto stop = indexOf(outcome.events, "mci \"stop  WaveFile\" -> 0");
    auto close = indexOf(outcome.events, "mci \"close WaveFile\" -> 0");
    // Without this check a missing question, at -1, would pass the comparison below. The later
    // positions need none, since a -1 there fails against a question at 0 or more.
    ASSERT_GE(question, 0);
    EXPECT_LT(question, deleted);
    EXPECT_LT(deleted, stop);
    // The close has to follow the stop directly, with no other event between them.
    EXPECT_EQ(close, stop + 1);
    EXPECT_FALSE(contains(outcome.lines, "1 loaded.wav 42")) << "the list box was not cleared";
    const auto& boxes = m_harness.windows.boxes();
    auto box = std::find_if(boxes.begin(), boxes.end(), [](const auto& shown) {
        return shown.request.text == "ファイル uta.uta の変更をただちに実行するか？";
    });
    ASSERT_NE(box, boxes.end());
    EXPECT_EQ(box->request.buttons, ui::MessageBoxButtons::YesNo);
    EXPECT_EQ(box->request.icon, ui::MessageBoxIcon::Warning);
}

TEST_F(ListEditingTest, AnEditorThatCannotStartIsShownAndTheCheckRunsAtOnce) {
    writeFile("uta.uta", songList(2));
    m_editorSetting.emplace("SORVANTI_EDITOR", "/nonexistent/my-editor");

    auto outcome = editList("uta.uta");

    // The whole log is compared, so a question box would fail the test. The list was not edited,
    // which is why the check ends by just deleting the copy.
    EXPECT_EQ(outcome.events, (std::vector<std::string>{
                                  "file created temp.uta",
                                  "process \"notepad.exe uta.uta \" wait failed",
                                  "drawn 0 0 " + transcript::quoted(kCannotStart),
                                  "file deleted temp.uta",
                              }));
    ASSERT_EQ(outcome.drawn.size(), 1u);
    EXPECT_EQ(outcome.drawn[0].at.x, 0);
    EXPECT_EQ(outcome.drawn[0].at.y, 0);
    EXPECT_EQ(outcome.drawn[0].text, kCannotStart);
    EXPECT_EQ(outcome.status, "削除 成功");
    EXPECT_FALSE(fs::exists("temp.uta"));
    expectNothingReloaded(outcome);
}

TEST_F(ListEditingTest, ACopyThatCannotBeOpenedIsReportedAndNothingIsCompared) {
    // The script also changes the list, so a comparison that still took place would have a
    // difference to ask about. The missing question therefore shows that nothing was compared.
    writeFile("uta.uta", songList(2));
    // The editor runs in the player's working directory, where the copy lies.
    useEditor("rm -f temp.uta; echo 'No: 9' >> \"$1\"");

    auto outcome = editList("uta.uta");

    EXPECT_TRUE(contains(outcome.events, kTempBox));
    EXPECT_FALSE(anyStartsWith(outcome.events, "box \"sorvanti\""));
    EXPECT_FALSE(contains(outcome.events, "file deleted temp.uta"));
    // The copy is already gone, so deleting it fails, and the status says so.
    EXPECT_EQ(outcome.status, "削除 失敗");
    expectNothingReloaded(outcome);
}

// Opening a FIFO for reading normally blocks until a writer comes, which would freeze the player.
// The edit therefore runs under a limit of ten seconds, and it must end without a temp.uta.
TEST_F(ListEditingTest, AFifoNamedLikeTheListIsNeverWaitedOn) {
    testing_support::makeFifo("uta.uta");
    useEditor("true");

    Outcome outcome;
    EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(10), "uta.uta",
                                               [&] { outcome = editList("uta.uta"); }));

    EXPECT_TRUE(contains(outcome.events, kTempBox));
    EXPECT_EQ(outcome.status, "削除 失敗");
    EXPECT_FALSE(fs::exists("temp.uta"));
    expectNothingReloaded(outcome);
}

TEST_F(ListEditingTest, AListDeletedWhileEditingCountsAsChanged) {
    writeFile("uta.uta", songList(2));
    useEditor("rm -f \"$1\"");

    auto outcome = editList("uta.uta", BoxAnswer::No);

    // Two records against a list that no longer exists is a difference, so the question is asked.
    EXPECT_TRUE(contains(outcome.events, questionBox("uta.uta", "no")));
    EXPECT_EQ(outcome.status, "削除 成功");
    EXPECT_FALSE(fs::exists("temp.uta"));
    expectNothingReloaded(outcome);
}

// A "temp.uta" the program did not make may be the user's own file, or the list itself: it is
// neither compared against nor deleted.
TEST_F(ListEditingTest, AnExistingTempFileIsNeverComparedOrDeleted) {
    struct Row {
        const char* name;
        std::string listFile;
        std::string tempBefore;
        std::string tempAfter;
    };
    // In the second row the editor writes to temp.uta itself, so this text is what must be found
    // there afterwards. In the first row it goes to uta.uta, and the notes in temp.uta stay as
    // they were.
    const std::string edited = replaced(songList(2), "PRICE: 20", "PRICE: 99");
    const std::vector<Row> rows = {
        {"the user's own temp.uta", "uta.uta", "my own notes\n", "my own notes\n"},
        {"the list is temp.uta", (m_directory.path() / "temp.uta").string(), songList(2), edited},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("uta.uta", songList(2));
        writeFile("temp.uta", row.tempBefore);
        useEditorSaving(edited);

        auto outcome = editList(row.listFile);

        // Neither a creation nor a deletion may be logged, because the file was there before the
        // edit.
        EXPECT_FALSE(anyStartsWith(outcome.events, "file "));
        EXPECT_TRUE(contains(outcome.events, kTempBox));
        EXPECT_FALSE(anyStartsWith(outcome.events, "box \"sorvanti\""));
        EXPECT_TRUE(contains(outcome.events,
                             "process " + transcript::quoted("notepad.exe " + row.listFile + " ") +
                                 " wait started"));
        EXPECT_EQ(outcome.status, "削除 失敗");
        ASSERT_TRUE(fs::exists("temp.uta"));
        EXPECT_EQ(readFile("temp.uta"), row.tempAfter);
        expectNothingReloaded(outcome);
    }
}

// A "temp.uta" left in the way (by a player that was killed, or the user's own) would keep every
// edit from being checked: the user is told where it is and what to do, once per edit. A list
// that is itself named temp.uta needs no such word.
TEST_F(ListEditingTest, ATempFileInTheWayIsNamedWithWhatToDo) {
    // The message gives the full path, although the player uses the name relative to its working
    // directory.
    const std::string hint =
        "sorvanti: " + (m_directory.path() / "temp.uta").string() + " is in the way";
    struct Row {
        const char* name;
        std::string listFile;
        bool told;
    };
    const std::vector<Row> rows = {
        {"a leftover temp.uta", "uta.uta", true},
        {"the list is temp.uta", (m_directory.path() / "temp.uta").string(), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("uta.uta", songList(2));
        writeFile("temp.uta", songList(2));
        useEditor("exit 0");
        // The capture must be ended in the same round, since GoogleTest allows one capture of
        // stderr at a time.
        testing::internal::CaptureStderr();
        editList(row.listFile);
        const std::string told = testing::internal::GetCapturedStderr();
        const auto at = told.find(hint);
        EXPECT_EQ(at != std::string::npos, row.told) << told;
        if (row.told) {
            // Searching again from just after the first match finds a repeated message.
            EXPECT_EQ(told.find(hint, at + 1), std::string::npos) << told;
            EXPECT_NE(told.find("delete it and edit again", at), std::string::npos) << told;
        }
        EXPECT_EQ(readFile("temp.uta"), songList(2));
    }
}

TEST_F(ListEditingTest, AListPathReachesTheEditorAsOneArgumentWhateverItHolds) {
    auto record = m_directory.path() / "argv.txt";
    useEditor(recordArgumentsBody(record));
    // The folder name alone takes 90 characters, so the third path is long as well as holding
    // blanks.
    auto longFolder = m_directory.path() / std::string(90, 'd') / "and a blank";
    fs::create_directories(longFolder);
    const std::vector<std::string> paths = {
        (m_directory.path() / "my list; touch pwned.uta").string(),
        (m_directory.path() / "it's \"quoted\" $(touch pwned) & `touch pwned`.uta").string(),
        (longFolder / "list.uta").string(),
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        writeFile(path, songList(2));

        auto outcome = editList(path);

        EXPECT_TRUE(contains(outcome.events, "process " +
                                                 transcript::quoted("notepad.exe " + path + " ") +
                                                 " wait started"));
        // The record is a 1 and then the unbroken path, so the name was not split at its blanks or
        // quotes.
        EXPECT_EQ(readFile(record), "1\n" + path + "\n");
        // A shell that interpreted the name would run touch in the working directory and leave
        // this file there.
        EXPECT_FALSE(fs::exists(m_directory.path() / "pwned"));
        EXPECT_FALSE(anyStartsWith(outcome.events, "box "));
        EXPECT_EQ(outcome.status, "削除 成功");
    }
}

TEST_F(ListEditingTest, LyricsOpenInAnEditorThatThePlayerDoesNotWaitFor) {
    auto pidFile = m_directory.path() / "editor.pid";
    auto release = m_directory.path() / "release";
    auto record = m_directory.path() / "argv.txt";
    // Bounded, so that a player that waits makes the test fail instead of hanging.
    useEditor(recordArgumentsBody(record) + "; echo $$ > '" + pidFile.string() +
              "'; n=0; while [ ! -e '" + release.string() +
              "' ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done");

    std::vector<std::string> events;
    m_harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        m_harness.log.take();
        host.click(res::IDC_SHOW_LYRICS);
        events = m_harness.log.take();
    }});

    EXPECT_EQ(events, std::vector<std::string>{"process \"notepad.exe うた.txt \" nowait started"});
    // Waits for the line end, so that a half-written number is not taken for the process id. It
    // has to be an ASSERT, because std::stoi throws on an empty text.
    ASSERT_TRUE(eventually([&] { return readFile(pidFile).find('\n') != std::string::npos; }));
    auto editor = static_cast<pid_t>(std::stoi(readFile(pidFile)));
    auto state = processState(editor);
    // Had the click waited for the editor, the script would have run out its rounds and ended
    // before this point.
    ASSERT_TRUE(state) << "the player waited for the lyrics editor";
    // Z is the state of a process that has ended but has not been collected by its parent.
    EXPECT_NE(*state, 'Z');
    EXPECT_EQ(readFile(record), "1\nうた.txt\n");

    writeFile(release, "");
    // An ended child keeps its process entry until it is collected, so the entry must vanish and
    // not merely change state.
    EXPECT_TRUE(eventually([&] { return !processState(editor); })) << "left as a zombie";
}

TEST_F(ListEditingTest, ALyricsEditorThatCannotStartIsShown) {
    m_editorSetting.emplace("SORVANTI_EDITOR", "/nonexistent/my-editor");
    std::vector<std::string> events;
    m_harness.runPlayer({[&](Host& host, CPlayerDialog&) {
        m_harness.log.take();
        host.click(res::IDC_SHOW_LYRICS);
        events = m_harness.log.take();
    }});
    // The failure is drawn just as for the edit button, but no file events appear, as the lyrics
    // are opened without a copy to compare.
    EXPECT_EQ(events, (std::vector<std::string>{
                          "process \"notepad.exe うた.txt \" nowait failed",
                          "drawn 0 0 " + transcript::quoted(kCannotStart),
                      }));
}

} // namespace
