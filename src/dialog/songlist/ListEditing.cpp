// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/songlist/SongInfoReader.h"
#include "os/OsServices.h"
#include "res/Resources.h"
#include "text/Log.h"
#include "ui/WindowSystem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

constexpr const char* kTempFile = "temp.uta";
constexpr std::string_view kLyricsCommandLine = "notepad.exe うた.txt ";
constexpr std::string_view kCannotStart = "プロセスを開始できない。パスは正確か？　ばか。";

// The change check reads this many pairs of each file: the first 50 records.
constexpr int kComparedPairs = 150;

// The last editor started of each kind. The editor inherits the player's environment, working
// directory and standard streams; there is nothing else to hand it.
os::ProcessInfo g_piEdit;
os::ProcessInfo g_piLyrics;

// Whether one of the first 50 records differs in number, title or length. Reads past the end of
// either file change nothing, so a shorter file repeats its last record.
bool recordsDiffer(CSongInfoReader& before, CSongInfoReader& after) {
    std::string textBefore;
    std::string textAfter;
    for (int pair = 1; pair <= kComparedPairs; ++pair) {
        before.ReadPair();
        after.ReadPair();
        if (pair % 3 == 0) {
            textBefore = before.recordText();
            textAfter = after.recordText();
        }
        if (textBefore != textAfter)
            return true;
    }
    return false;
}

// A "temp.uta" already there keeps every edit from being checked until it goes, and the player
// cannot tell a copy that a killed player left behind from the user's own file of that name: the
// user is told where it is and what to do.
void tellWhatIsInTheWay(const std::string& listFile) {
    struct stat status {};
    struct stat list {};
    if (::lstat(kTempFile, &status) != 0)
        return;
    if (::stat(listFile.c_str(), &list) == 0 && list.st_dev == status.st_dev &&
        list.st_ino == status.st_ino)
        return; // the list itself: the copy's failure says all there is
    std::error_code ignored;
    text::programLog((std::filesystem::current_path(ignored) / kTempFile).string(),
                     " is in the way: the changes of an edit are checked against a new copy of the "
                     "list of that name, and the player never overwrites or removes a file it did "
                     "not make. If it is not yours (a player that was killed may have left it), "
                     "delete it and edit again.");
}

} // namespace

void CPlayerDialog::OnEditList() {
    // Only a copy made here and now is ours: an older "temp.uta" (the user's own file, or the list
    // itself) is neither compared nor deleted.
    bool copied = os::copyFileNoOverwrite(m_strListFile, kTempFile);
    setItemText(res::IDC_STATUS, copied ? "コピー成功" : "コピー失敗");
    if (!copied)
        tellWhatIsInTheWay(m_strListFile);

    // Built at its full length, so a list path of any length reaches the editor whole.
    std::string commandLine = "notepad.exe " + m_strListFile + " ";
    std::optional<os::ProcessInfo> started;
    {
        // Nothing of the dialog runs until the editor ends; its window keeps its picture.
        ui::BlockedUiThread blocked;
        started = os::createProcess(commandLine, os::Wait::UntilExit);
    }
    if (started)
        g_piEdit = *started;
    else
        drawText({0, 0}, kCannotStart);

    if (started && started->running) {
        // The player is asked to end (a signal) while the editor is open: the editor stays with
        // the user's work, the copy goes, and nothing is compared or asked. The close that the
        // request brings comes next.
        bool deleted = copied && os::deleteFile(kTempFile);
        setItemText(res::IDC_STATUS, deleted ? "削除 成功" : "削除 失敗");
        return;
    }

    bool reload = false;
    {
        CSongInfoReader before;
        CSongInfoReader after;
        if (copied)
            before.open(kTempFile);
        bool beforeOpened = copied && !before.failed();
        // A list that is gone reads as records of 0, nothing and 0, which the check reports.
        after.open(m_strListFile);
        if (!beforeOpened) {
            messageBox("ファイル temp.uta が開けません。", "エラー");
        } else if (recordsDiffer(before, after)) {
            reload =
                applicationMessageBox("ファイル " + m_strListFile + " の変更をただちに実行するか？",
                                      ui::MessageBoxButtons::YesNo) == ui::IDYES;
        }
        before.close();
        after.close();
    }

    bool deleted = copied && os::deleteFile(kTempFile);
    setItemText(res::IDC_STATUS, deleted ? "削除 成功" : "削除 失敗");

    if (reload)
        ReloadSongList();
}

void CPlayerDialog::OnShowLyrics() {
    // The lyrics stay open beside the player: nothing waits for this editor.
    if (auto started = os::createProcess(kLyricsCommandLine, os::Wait::No))
        g_piLyrics = *started;
    else
        drawText({0, 0}, kCannotStart);
}
