// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"

#include "mm/MultimediaServices.h"
#include "res/Resources.h"

// Handles the player window's life from creation to destruction, its painting and its control
// bindings. OnCreate clears the timeline state, OnInitDialog relies on the controls being
// attached, sets the starting button states and then announces the window to the media controls,
// and the destructor withdraws it before closing the sound device. Handlers that only pass a
// message on go through defaultProcessing.
CPlayerDialog::CPlayerDialog(ui::Dialog* pParent)
    : ui::Dialog(res::playerDialogTemplate(), pParent), m_nTotalSec(0), m_lHandleNo(0), m_lSpare(0),
      m_lSongSec(0), m_hIcon(res::IDR_MAINFRAME) {}

CPlayerDialog::~CPlayerDialog() {
    // Comes first so that the observer has let go of the player before its device is shut. It does
    // nothing if OnInitDialog never reached opened().
    m_media.closed();
    // Whatever way the dialog ended, no device is left open.
    SendStopAndClose();
}

void CPlayerDialog::SendStopAndClose() {
    // Both commands address the device by the alias WaveFile, stop before close. The results are
    // not looked at, so this can run when nothing is open.
    mm::mciSendString("stop  WaveFile");
    mm::mciSendString("close WaveFile");
}

void CPlayerDialog::DoDataExchange(ui::DataExchange& exchange) {
    ui::exchangeControl(exchange, res::IDC_RIGHT_VOLUME, m_sliderRight);
    ui::exchangeControl(exchange, res::IDC_LEFT_VOLUME, m_sliderLeft);
    ui::exchangeControl(exchange, res::IDC_OTHER_LIST, m_btnOtherList);
    ui::exchangeControl(exchange, res::IDC_EDIT_LIST, m_btnEditList);
    ui::exchangeControl(exchange, res::IDC_SONG_LIST, m_listSongs);
    ui::exchangeControl(exchange, res::IDC_PAUSE, m_btnPause);
    ui::exchangeControl(exchange, res::IDC_PLAY, m_btnPlay);
    ui::exchangeControl(exchange, res::IDC_SEEK, m_sliderSeek);
    ui::exchangeControl(exchange, res::IDC_DEFAULT_LIST, m_btnDefaultList);
    ui::exchangeText(exchange, res::IDC_SONG_NAME, m_strSongName);
    ui::exchangeText(exchange, res::IDC_STATUS, m_strStatus);
    ui::exchangeText(exchange, res::IDC_EVENT, m_strEvent);
    ui::exchangeText(exchange, res::IDC_WINDOW_ID, m_lHandleNo);
    ui::exchangeText(exchange, res::IDC_SPARE, m_lSpare);
    ui::exchangeText(exchange, res::IDC_SONG_SECONDS, m_lSongSec);
}

int CPlayerDialog::OnCreate(ui::LParam) {
    if (defaultProcessing({ui::WM_CREATE}) == -1)
        return -1;
    m_nElapsedSec = 0;
    // Song slots count from 1, as the song numbers do; slot 0 is left alone.
    for (int slot = 1; slot <= kMaxSongs; ++slot)
        m_songs[slot].nSeconds = 0;
    m_rcTick = {0, 0, 100, 20};
    return 0;
}

bool CPlayerDialog::OnInitDialog() {
    ui::Dialog::OnInitDialog(); // a failure has ended the dialog with -1 already
    // An unattached pause button is the sign that the base class could not set the dialog up; the
    // lines below would use controls that are not there.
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
    // Last, because opened() takes the current state as the baseline for later change reports. The
    // buttons, pause flag and song number must be settled by then.
    m_media.opened();
    return true;
}

void CPlayerDialog::OnPaint() {
    // Written straight to the control on each paint, not through m_lHandleNo.
    setItemInt(res::IDC_WINDOW_ID, static_cast<std::int32_t>(host().handleNumber()));
    if (!host().isIconic()) {
        defaultProcessing({ui::WM_PAINT});
        return;
    }
    sendMessage({ui::WM_ICONERASEBKGND, 0, 0});
    auto icon = host().iconSize();
    auto client = host().clientRect();
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    // Centres the icon, with the odd pixel going to the left and top: a 32 wide icon in a 37 wide
    // client area starts at (37 - 32 + 1) / 2 = 3.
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
    setItemText(res::IDC_STATUS, " ahoahomann ");
    setItemText(res::IDC_EVENT, " tasukete ");
    defaultProcessing(ui::mouseMessage(ui::WM_LBUTTONDOWN, keyFlags, point));
}

ui::LResult CPlayerDialog::OnMediaRequest(ui::WParam request, ui::LParam argument) {
    // The request code is in the low byte and the song number above it, as
    // PlayerMediaControl::request() packs them: song 3 adds 0x300, and act() gets 3 back by
    // shifting right 8 bits.
    m_media.act(request, argument);
    return 0;
}
