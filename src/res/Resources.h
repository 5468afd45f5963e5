// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"

#include <string_view>

// The application's resources: dialog templates, strings, icon and version block.
namespace res {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_PLAYER_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 16;

// The player dialog's controls. Edits are written by id; six of them are also exchanged with the
// dialog's members (see CPlayerDialog::DoDataExchange).
inline constexpr int IDC_PAUSE = 1000;                // PAUSE, or REPLAY while paused
inline constexpr int IDC_PLAY = 1001;                 // plays the list from its first song
inline constexpr int IDC_SONG_NAME = 1002;            // edit: the current song's name
inline constexpr int IDC_STATUS = 1003;               // edit: the status line
inline constexpr int IDC_EVENT = 1004;                // edit: the event line
inline constexpr int IDC_SONG_SECONDS = 1005;         // edit: the current song's length
inline constexpr int IDC_WINDOW_ID = 1006;            // edit: the window's own id, as a number
inline constexpr int IDC_SPARE = 1007;                // edit: "0" from the first exchange only
inline constexpr int IDC_DEFAULT_LIST = 1008;         // loads uta.uta of the working folder
inline constexpr int IDC_SONG_LIST = 1009;            // list box: one line per song
inline constexpr int IDC_EDIT_LIST = 1010;            // opens the current list in the editor
inline constexpr int IDC_SHOW_LYRICS = 1011;          // shows the lyrics
inline constexpr int IDC_SEEK = 1012;                 // trackbar: the whole list's timeline
inline constexpr int IDC_SONG_ELAPSED = 1013;         // edit: seconds played of the current song
inline constexpr int IDC_ELAPSED = 1014;              // edit: seconds played of the whole list
inline constexpr int IDC_UNUSED = 1015;               // edit: nothing writes it
inline constexpr int IDC_NOTIFICATION = 1016;         // edit: the last completion's device
inline constexpr int IDC_OTHER_LIST = 1017;           // chooses and loads another list
inline constexpr int IDC_TOTAL_SECONDS = 1018;        // edit: the whole list's length
inline constexpr int IDC_SLASH = 1019;                // "/": left channel full, right silent
inline constexpr int IDC_LEFT_VOLUME = 1020;          // trackbar: the left channel's volume
inline constexpr int IDC_RIGHT_VOLUME = 1021;         // trackbar: the right channel's volume
inline constexpr int IDC_QUIT_KEEP_BALANCE = 1022;    // quits, keeping the balance
inline constexpr int IDC_QUIT_RESTORE_BALANCE = 1023; // quits, restoring the start-up balance

const ui::DialogTemplate& aboutBoxTemplate();
const ui::DialogTemplate& playerDialogTemplate();

// The string table; empty for ids it does not hold.
std::string_view loadString(int stringId);

struct VersionBlock {
    std::string_view fileVersion;       // "1.0.0.1"
    std::string_view fileVersionString; // "1, 0, 0, 1"
    std::string_view companyName;
    std::string_view fileDescription;
    std::string_view internalName;
    std::string_view legalTrademarks;
    std::string_view originalFilename;
    std::string_view productName;
    std::string_view productVersionString;
};

const VersionBlock& versionBlock();

} // namespace res
