// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "mm/MultimediaNumbers.h"
#include "res/Resources.h"

#include <array>

namespace {

using namespace ui;
namespace on = ui::handler;
using Row = MessageMapRow<CPlayerDialog>;
using D = CPlayerDialog;

// Searched in this order; the first matching row handles the message.
constexpr std::array<Row, 27> kMessageMap{{
    {mm::MM_MCINOTIFY, kNoControl, kNoCode, on::wideParams<&D::OnMciNotify>},
    {WM_SYSCOMMAND, kNoControl, kNoCode, on::sysCommand<&D::OnSysCommand>},
    {WM_PAINT, kNoControl, kNoCode, on::command<&D::OnPaint>},
    {WM_QUERYDRAGICON, kNoControl, kNoCode, on::query<&D::OnQueryDragIcon>},
    {WM_COMMAND, res::IDC_PLAY, BN_CLICKED, on::command<&D::OnPlay>},
    {WM_COMMAND, res::IDC_PAUSE, BN_CLICKED, on::command<&D::OnPause>},
    {WM_CREATE, kNoControl, kNoCode, on::create<&D::OnCreate>},
    {WM_CANCELMODE, kNoControl, kNoCode, on::command<&D::OnCancelMode>},
    {WM_TIMER, kNoControl, kNoCode, on::timer<&D::OnTimer>},
    {WM_CAPTURECHANGED, kNoControl, kNoCode, on::capture<&D::OnCaptureChanged>},
    {WM_COMMAND, res::IDC_DEFAULT_LIST, BN_CLICKED, on::command<&D::OnDefaultList>},
    {WM_COMMAND, res::IDC_EDIT_LIST, BN_CLICKED, on::command<&D::OnEditList>},
    {WM_COMMAND, res::IDC_SHOW_LYRICS, BN_CLICKED, on::command<&D::OnShowLyrics>},
    {WM_NOTIFY, res::IDC_SEEK, NM_CUSTOMDRAW, on::notify<&D::OnSeekCustomDraw>},
    {WM_NOTIFY, res::IDC_SEEK, NM_RELEASEDCAPTURE, on::notify<&D::OnSeekReleased>},
    {WM_LBUTTONDOWN, kNoControl, kNoCode, on::mouse<&D::OnLButtonDown>},
    {WM_COMMAND, res::IDC_SONG_LIST, LBN_DBLCLK, on::command<&D::OnSongDblClk>},
    {WM_COMMAND, res::IDC_OTHER_LIST, BN_CLICKED, on::command<&D::OnOtherList>},
    {WM_COMMAND, res::IDC_SLASH, BN_CLICKED, on::command<&D::OnSlashButton>},
    {WM_CLOSE, kNoControl, kNoCode, on::command<&D::OnClose>},
    {WM_NOTIFY, res::IDC_LEFT_VOLUME, NM_RELEASEDCAPTURE, on::notify<&D::OnLeftVolume>},
    {WM_NOTIFY, res::IDC_RIGHT_VOLUME, NM_RELEASEDCAPTURE, on::notify<&D::OnRightVolume>},
    {WM_NOTIFY, res::IDC_LEFT_VOLUME, NM_CUSTOMDRAW, on::notify<&D::OnLeftVolume>},
    {WM_NOTIFY, res::IDC_RIGHT_VOLUME, NM_CUSTOMDRAW, on::notify<&D::OnRightVolume>},
    {WM_COMMAND, res::IDC_QUIT_KEEP_BALANCE, BN_CLICKED, on::command<&D::OnQuitKeepBalance>},
    {WM_COMMAND, res::IDC_QUIT_RESTORE_BALANCE, BN_CLICKED, on::command<&D::OnQuitRestoreBalance>},
    {WM_MEDIAREQUEST, kNoControl, kNoCode, on::wideParams<&D::OnMediaRequest>},
}};

} // namespace

// Every message on its way to the map is bracketed by beginMessage() and endMessage(), whether a
// row matches or not. Handlers may send further messages to the dialog and so re-enter this
// method; the depth counted in m_media tells the outermost call from the nested ones.
bool CPlayerDialog::dispatchToMap(const ui::Message& message, ui::LResult& result) {
    // Must come before the handler runs: it raises the depth and notes a release of the seek
    // trackbar, which is reported even when the state ends up unchanged.
    m_media.beginMessage(message);
    bool handled = ui::dispatchMessageMap<CPlayerDialog>(kMessageMap, *this, message, result);
    // Needed once for each beginMessage(): a return added in between would leave the depth above
    // zero, and the observer would hear of no further change. For example, a media request runs at
    // depth 1 and the PLAY click it sends at depth 2; the click's end brings the depth to 1 and
    // reports nothing, the request's end brings it to 0 and reports both as one step.
    m_media.endMessage();
    return handled;
}
