// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/Resources.h"

#include <array>

namespace res {
namespace {

using ui::ControlKind;
using ui::ControlTemplate;
using ui::kStaticId;

// Holds the dialogs, strings and version data as compile-time constants and hands them out through
// small accessors. Each dialog template is built from a control array defined just before it, and
// the accessors return references to these constants, so callers share one copy that lives as long
// as the program and cannot be changed.
constexpr std::string_view kDialogFont = "ＭＳ Ｐゴシック";

// The icon and both texts share kStaticId, so an id lookup cannot tell them apart; only the button
// has an id of its own, 1. The array's size is deduced from the list, so a control can be added
// without changing a count.
constexpr std::array kAboutControls{
    ControlTemplate{kStaticId, ControlKind::Icon, "", 11, 17, 20, 20, false},
    ControlTemplate{kStaticId, ControlKind::Static, "Sorvanti Version 1.0", 40, 10, 119, 8, false},
    ControlTemplate{kStaticId, ControlKind::Static, "Linux 版 (C) 2026 Sorvanti", 40, 25, 119, 8,
                    false},
    ControlTemplate{1, ControlKind::DefaultButton, "OK", 178, 7, 50, 14, true},
};

// Refers to kAboutControls, which therefore has to be defined first.
constexpr ui::DialogTemplate kAboutBox{
    IDD_ABOUTBOX, "Sorvantiのﾊﾞｰｼﾞｮﾝ情報", kDialogFont, 9, 235, 55, false, kAboutControls};

// Each edit, the list box and each trackbar carries the name a screen reader reads for it: the
// edits by what the dialog shows in them, the balance trackbars by their labels.
constexpr std::array kPlayerControls{
    ControlTemplate{IDC_PAUSE, ControlKind::Button, "PAUSE", 233, 71, 35, 16, true},
    ControlTemplate{IDC_PLAY, ControlKind::Button, "&PLAY", 194, 71, 34, 16, true},
    ControlTemplate{IDC_SONG_NAME, ControlKind::Edit, "", 7, 163, 178, 20, true, "Song"},
    ControlTemplate{IDC_STATUS, ControlKind::Edit, "", 192, 7, 84, 13, true, "Status"},
    ControlTemplate{IDC_EVENT, ControlKind::Edit, "", 192, 26, 84, 13, true, "Event"},
    ControlTemplate{IDC_SONG_SECONDS, ControlKind::Edit, "", 225, 161, 25, 17, true,
                    "Song seconds"},
    ControlTemplate{IDC_WINDOW_ID, ControlKind::Edit, "", 256, 189, 20, 12, true, "Window id"},
    ControlTemplate{IDC_SPARE, ControlKind::Edit, "", 270, 104, 6, 12, true, "Spare"},
    ControlTemplate{IDC_DEFAULT_LIST, ControlKind::Button, "uta.utaファイル", 193, 49, 73, 17,
                    true},
    ControlTemplate{IDC_SONG_LIST, ControlKind::ListBox, "", 7, 7, 178, 147, true, "Songs"},
    ControlTemplate{IDC_EDIT_LIST, ControlKind::Button, "現在のファイルの編集", 193, 117, 74, 16,
                    true},
    ControlTemplate{IDC_SHOW_LYRICS, ControlKind::Button, "歌詞を表示", 193, 139, 73, 17, true},
    ControlTemplate{IDC_SEEK, ControlKind::Trackbar, "Slider1", 6, 227, 269, 19, true, "Position",
                    ui::ValueEvents::WhileFocused},
    ControlTemplate{IDC_SONG_ELAPSED, ControlKind::Edit, "", 194, 161, 28, 18, true,
                    "Seconds into song"},
    ControlTemplate{IDC_ELAPSED, ControlKind::Edit, "", 195, 185, 22, 17, true, "Elapsed seconds"},
    ControlTemplate{IDC_UNUSED, ControlKind::Edit, "", 270, 116, 6, 12, true, "Unused"},
    ControlTemplate{IDC_NOTIFICATION, ControlKind::Edit, "", 256, 167, 20, 12, true,
                    "Notification"},
    ControlTemplate{IDC_OTHER_LIST, ControlKind::Button, "他の utaファイル", 195, 95, 73, 14, true},
    ControlTemplate{IDC_TOTAL_SECONDS, ControlKind::Edit, "", 220, 185, 31, 17, true,
                    "Total seconds"},
    ControlTemplate{IDC_SLASH, ControlKind::Button, "/", 275, 245, 6, 9, true},
    ControlTemplate{IDC_LEFT_VOLUME, ControlKind::Trackbar, "Slider2", 35, 190, 64, 13, true, "L"},
    ControlTemplate{IDC_RIGHT_VOLUME, ControlKind::Trackbar, "Slider3", 35, 209, 65, 13, true, "R"},
    ControlTemplate{kStaticId, ControlKind::Static, "L", 25, 193, 10, 10, false},
    ControlTemplate{kStaticId, ControlKind::Static, "R", 25, 209, 10, 10, false},
    ControlTemplate{IDC_QUIT_KEEP_BALANCE, ControlKind::Button, "このバランスで終了", 106, 207, 80,
                    14, true},
    ControlTemplate{IDC_QUIT_RESTORE_BALANCE, ControlKind::Button, "起動時のバランスで終了", 196,
                    207, 80, 14, true},
};

// The controls use the header's IDC_ constants as ids, except the "L" and "R" labels, which share
// kStaticId.
constexpr ui::DialogTemplate kPlayerDialog{
    IDD_PLAYER_DIALOG, "Sorvanti", kDialogFont, 9, 283, 255, true, kPlayerControls};

// Filled by position, so the order must follow the fields of VersionBlock. All nine are string
// views, and the compiler would accept two swapped values. The empty third and sixth entries are
// companyName and legalTrademarks.
constexpr VersionBlock kVersion{
    "1.0.0.1",      "1, 0, 0, 1",         "",           "Sorvanti MFC ｱﾌﾟﾘｹｰｼｮﾝ", "Sorvanti", "",
    "Sorvanti.EXE", "Sorvanti ｱﾌﾟﾘｹｰｼｮﾝ", "1, 0, 0, 1",
};

} // namespace

const ui::DialogTemplate& aboutBoxTemplate() {
    return kAboutBox;
}
const ui::DialogTemplate& playerDialogTemplate() {
    return kPlayerDialog;
}

// The view points at a string literal and stays valid for the whole run. For example, 101
// (IDS_ABOUTBOX) gives the menu text, while 102, a dialog's id, gives an empty view.
std::string_view loadString(int stringId) {
    if (stringId == IDS_ABOUTBOX)
        return "Sorvanti のﾊﾞｰｼﾞｮﾝ情報(&A)...";
    // A default-made view has a null data(), so test it with empty() before using it as a C
    // string.
    return {};
}

const VersionBlock& versionBlock() {
    return kVersion;
}

} // namespace res
