// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog/PlayerMediaControl.h"
#include "dialog/SongSlot.h"
#include "mm/MultimediaNumbers.h"
#include "res/Resources.h"
#include "ui/Dialog.h"
#include "ui/MessageMap.h"

#include <array>
#include <cstdint>
#include <string>

// The player's only window and the owner of all run-time state. Its handlers live with their
// subsystems; each group below names its file. The message map that routes to them is
// dialog/PlayerDialogMessageMap.cpp.
class CPlayerDialog : public ui::Dialog {
public:
    explicit CPlayerDialog(ui::Dialog* pParent = nullptr);
    ~CPlayerDialog() override;

    // A list dropped on the window or named on the command line goes to the other-list button, as
    // if chosen in its open dialog.
    std::optional<FileTarget> fileTarget() const override {
        return FileTarget{res::IDC_OTHER_LIST, "*.uta"};
    }

    // A position on the overall timeline: song number (1-based) and offset in seconds.
    struct SongPosition {
        int song;
        std::int32_t offset;
    };

    // The window as such: dialog/PlayerDialog.cpp.
    int OnCreate(ui::LParam createParams);
    void OnPaint();
    ui::LResult OnQueryDragIcon();
    void OnCancelMode();
    void OnCaptureChanged(ui::LParam gainingWindow);
    void OnLButtonDown(unsigned keyFlags, ui::Point point);

    // The system menu and its about box: dialog/app/SystemMenu.cpp.
    void OnSysCommand(unsigned nID, ui::LParam lParam);

    // Song lists: loading in dialog/songlist/ListLoading.cpp, the editor and the lyrics in
    // dialog/songlist/ListEditing.cpp.
    void LoadSongList();
    void OnDefaultList();
    void ReloadSongList();
    void OnOtherList();
    void OnEditList();
    void OnShowLyrics();

    // Playback: ENSO in dialog/playback/Enso.cpp; play, pause, completions and the list's
    // double-click in dialog/playback/Sequencing.cpp; the timeline (timer, seek trackbar) in
    // dialog/playback/Timeline.cpp.
    void ENSO(std::string name);
    void OnPlay();
    void OnPause();
    ui::LResult OnMciNotify(ui::WParam code, ui::LParam device);
    void OnSongDblClk();
    SongPosition LocateSong(std::int32_t second) const;
    void OnTimer(unsigned nIDEvent);
    void OnSeekCustomDraw(const ui::NotifyHeader& header, ui::LResult* result);
    void OnSeekReleased(const ui::NotifyHeader& header, ui::LResult* result);

    // Volume, balance and quitting: dialog/balance/Balance.cpp.
    void OnLeftVolume(const ui::NotifyHeader& header, ui::LResult* result);
    void OnRightVolume(const ui::NotifyHeader& header, ui::LResult* result);
    void OnSlashButton();
    void OnClose();
    void OnQuitKeepBalance();
    void OnQuitRestoreBalance();

    // The desktop's media controls: dialog/PlayerMediaControl.cpp acts out their posted requests.
    ui::LResult OnMediaRequest(ui::WParam request, ui::LParam argument);

    // Own state.
    std::string m_strListFile;
    std::int32_t m_nTotalSec;
    std::int32_t m_bPaused = 0;
    std::int32_t m_nStartMs = 0;
    std::int32_t m_nNextSong = 0;
    ui::Rect m_rcTick;
    std::int32_t m_nElapsedSec = 0;
    std::array<SongSlot, kSongSlots> m_songs{};

    // Control members, attached by the data exchange.
    ui::Trackbar m_sliderRight;
    ui::Trackbar m_sliderLeft;
    ui::Button m_btnOtherList;
    ui::Button m_btnEditList;
    ui::ListBox m_listSongs;
    ui::Button m_btnPause;
    ui::Button m_btnPlay;
    ui::Trackbar m_sliderSeek;
    ui::Button m_btnDefaultList;

    // Exchanged with the edits of the same name (IDC_SONG_NAME, IDC_STATUS, IDC_EVENT,
    // IDC_WINDOW_ID, IDC_SPARE and IDC_SONG_SECONDS).
    std::string m_strSongName;
    std::string m_strStatus;
    std::string m_strEvent;
    std::int32_t m_lHandleNo;
    std::int32_t m_lSpare;
    std::int32_t m_lSongSec;

    // Icon 128 of the resources; stands for its handle.
    int m_hIcon;

    // What the desktop's media controls see of the window and ask of it.
    PlayerMediaControl m_media{*this};

protected:
    // dialog/PlayerDialog.cpp, and dialog/PlayerDialogMessageMap.cpp for the map.
    bool OnInitDialog() override;
    void DoDataExchange(ui::DataExchange& exchange) override;
    bool dispatchToMap(const ui::Message& message, ui::LResult& result) override;

private:
    void AddAboutMenuEntry(); // dialog/app/SystemMenu.cpp
    void ReadStartupVolume(); // dialog/balance/Balance.cpp
    void SendStopAndClose();  // dialog/PlayerDialog.cpp
    void ShowVolumeError();   // dialog/balance/Balance.cpp
};
