// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "mm/MultimediaNumbers.h"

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
    {WM_COMMAND, 1001, BN_CLICKED, on::command<&D::OnPlay>},
    {WM_COMMAND, 1000, BN_CLICKED, on::command<&D::OnPause>},
    {WM_CREATE, kNoControl, kNoCode, on::create<&D::OnCreate>},
    {WM_CANCELMODE, kNoControl, kNoCode, on::command<&D::OnCancelMode>},
    {WM_TIMER, kNoControl, kNoCode, on::timer<&D::OnTimer>},
    {WM_CAPTURECHANGED, kNoControl, kNoCode, on::capture<&D::OnCaptureChanged>},
    {WM_COMMAND, 1008, BN_CLICKED, on::command<&D::OnDefaultList>},
    {WM_COMMAND, 1010, BN_CLICKED, on::command<&D::OnEditList>},
    {WM_COMMAND, 1011, BN_CLICKED, on::command<&D::OnShowLyrics>},
    {WM_NOTIFY, 1012, NM_CUSTOMDRAW, on::notify<&D::OnSeekCustomDraw>},
    {WM_NOTIFY, 1012, NM_RELEASEDCAPTURE, on::notify<&D::OnSeekReleased>},
    {WM_LBUTTONDOWN, kNoControl, kNoCode, on::mouse<&D::OnLButtonDown>},
    {WM_COMMAND, 1009, LBN_DBLCLK, on::command<&D::OnSongDblClk>},
    {WM_COMMAND, 1017, BN_CLICKED, on::command<&D::OnOtherList>},
    {WM_COMMAND, 1019, BN_CLICKED, on::command<&D::OnSlashButton>},
    {WM_CLOSE, kNoControl, kNoCode, on::command<&D::OnClose>},
    {WM_NOTIFY, 1020, NM_RELEASEDCAPTURE, on::notify<&D::OnLeftVolume>},
    {WM_NOTIFY, 1021, NM_RELEASEDCAPTURE, on::notify<&D::OnRightVolume>},
    {WM_NOTIFY, 1020, NM_CUSTOMDRAW, on::notify<&D::OnLeftVolume>},
    {WM_NOTIFY, 1021, NM_CUSTOMDRAW, on::notify<&D::OnRightVolume>},
    {WM_COMMAND, 1022, BN_CLICKED, on::command<&D::OnQuitKeepBalance>},
    {WM_COMMAND, 1023, BN_CLICKED, on::command<&D::OnQuitRestoreBalance>},
    {media::WM_MEDIAREQUEST, kNoControl, kNoCode, on::wideParams<&D::OnMediaRequest>},
}};

} // namespace

bool CPlayerDialog::dispatchToMap(const ui::Message& message, ui::LResult& result) {
    m_media.beginMessage(message);
    bool handled = ui::dispatchMessageMap<CPlayerDialog>(kMessageMap, *this, message, result);
    m_media.endMessage();
    return handled;
}
