// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"

#include "mm/MultimediaServices.h"
#include "res/Resources.h"

CPlayerDialog::CPlayerDialog(ui::Dialog* pParent)
    : ui::Dialog(res::playerDialogTemplate(), pParent), m_nTotalSec(0), m_lHandleNo(0), m_lSpare(0),
      m_lSongSec(0), m_hIcon(res::IDR_MAINFRAME) {}

CPlayerDialog::~CPlayerDialog() {
    m_media.closed();
    // Whatever way the dialog ended, no device is left open.
    SendStopAndClose();
}

void CPlayerDialog::SendStopAndClose() {
    mm::mciSendString("stop  WaveFile");
    mm::mciSendString("close WaveFile");
}

void CPlayerDialog::DoDataExchange(ui::DataExchange& exchange) {
    ui::exchangeControl(exchange, 1021, m_sliderRight);
    ui::exchangeControl(exchange, 1020, m_sliderLeft);
    ui::exchangeControl(exchange, 1017, m_btnOtherList);
    ui::exchangeControl(exchange, 1010, m_btnEditList);
    ui::exchangeControl(exchange, 1009, m_listSongs);
    ui::exchangeControl(exchange, 1000, m_btnPause);
    ui::exchangeControl(exchange, 1001, m_btnPlay);
    ui::exchangeControl(exchange, 1012, m_sliderSeek);
    ui::exchangeControl(exchange, 1008, m_btnDefaultList);
    ui::exchangeText(exchange, 1002, m_strSongName);
    ui::exchangeText(exchange, 1003, m_strStatus);
    ui::exchangeText(exchange, 1004, m_strEvent);
    ui::exchangeText(exchange, 1006, m_lHandleNo);
    ui::exchangeText(exchange, 1007, m_lSpare);
    ui::exchangeText(exchange, 1005, m_lSongSec);
}

int CPlayerDialog::OnCreate(ui::LParam) {
    if (defaultProcessing({ui::WM_CREATE}) == -1)
        return -1;
    m_nElapsedSec = 0;
    for (int slot = 1; slot <= kMaxSongs; ++slot)
        m_songs[slot].nSeconds = 0;
    m_rcTick = {0, 0, 100, 20};
    return 0;
}

bool CPlayerDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog(); // a failure has ended the dialog with -1 already
    if (!m_btnPause.isAttached())
        return false;
    AddAboutMenuEntry();
    host().setIcon(ui::IconRole::Big);
    host().setIcon(ui::IconRole::Small);
    m_btnPause.setEnabled(false);
    m_btnPlay.setEnabled(false);
    m_btnEditList.setEnabled(false);
    m_bPaused = 0;
    m_nNextSong = 1;
    ReadStartupVolume();
    m_media.opened();
    return true;
}

void CPlayerDialog::OnPaint() {
    setItemInt(1006, static_cast<std::int32_t>(host().handleNumber()));
    if (!host().isIconic()) {
        defaultProcessing({ui::WM_PAINT});
        return;
    }
    sendMessage({ui::WM_ICONERASEBKGND, 0, 0});
    auto icon = host().iconSize();
    auto client = host().clientRect();
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    host().drawIcon({(width - icon.width + 1) / 2, (height - icon.height + 1) / 2});
}

ui::LResult CPlayerDialog::OnQueryDragIcon() {
    return m_hIcon;
}

void CPlayerDialog::OnCancelMode() {
    defaultProcessing({ui::WM_CANCELMODE});
}

void CPlayerDialog::OnCaptureChanged(ui::LParam gainingWindow) {
    defaultProcessing({ui::WM_CAPTURECHANGED, 0, gainingWindow});
}

void CPlayerDialog::OnLButtonDown(unsigned keyFlags, ui::Point point) {
    invalidate({100, 0, 300, 17}, ui::Erase::Yes);
    setItemText(1003, " ahoahomann ");
    setItemText(1004, " tasukete ");
    defaultProcessing(ui::mouseMessage(ui::WM_LBUTTONDOWN, keyFlags, point));
}

ui::LResult CPlayerDialog::OnMediaRequest(ui::WParam request, ui::LParam argument) {
    m_media.act(request, argument);
    return 0;
}
