// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/playback/PlaybackConstants.h"
#include "dialog/playback/SongTable.h"
#include "mm/MultimediaNumbers.h"
#include "mm/MultimediaServices.h"
#include "res/Resources.h"

#include <algorithm>
#include <limits>

namespace {

// Offsets of absurd lengths would overflow the milliseconds: hold them at the largest position.
std::int32_t toMilliseconds(std::int32_t seconds) {
    std::int64_t milliseconds = std::int64_t{seconds} * 1000;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(milliseconds, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// PLAY fakes the completion of the current song, so pressing it while a song plays skips to the
// next one; the timer starts once that song has been opened.
void CPlayerDialog::OnPlay() {
    sendMessage({mm::MM_MCINOTIFY, mm::MCI_NOTIFY_SUCCESSFUL, 0});
    startTimer(playback::kTimelineTimer, playback::kTickPeriodMs);
}

void CPlayerDialog::OnPause() {
    if (m_bPaused == 0) {
        mm::mciSendString("pause WaveFile");
        killTimer(playback::kTimelineTimer);
        m_sliderSeek.setEnabled(false);
        m_btnPlay.setEnabled(false);
        m_btnOtherList.setEnabled(false);
        m_btnEditList.setEnabled(false);
        m_bPaused = 1;
        m_btnPause.setCaption("REPLAY");
    } else {
        mm::mciSendString("resume WaveFile");
        startTimer(playback::kTimelineTimer, playback::kTickPeriodMs);
        m_sliderSeek.setEnabled(true);
        m_btnPlay.setEnabled(true);
        m_btnOtherList.setEnabled(true);
        m_btnEditList.setEnabled(true);
        m_bPaused = 0;
        m_btnPause.setCaption("PAUSE");
    }
}

// Starts every song. Code 1 (a song played to its end, or PLAY) starts song m_nNextSong from its
// beginning; the player's own code resumes at the second m_nElapsedSec. Any other code (a play cut
// short) only shows its device. The device is not compared with the one open, so a completion
// posted just before a jump ends the song the jump started.
ui::LResult CPlayerDialog::OnMciNotify(ui::WParam code, ui::LParam device) {
    setItemInt(res::IDC_NOTIFICATION, static_cast<std::int32_t>(device));
    if (code == mm::MCI_NOTIFY_SUCCESSFUL) {
        setItemText(res::IDC_STATUS, "MCI_NOTIFY_SUCCESSFUL");
        SendStopAndClose();
        int song = m_nNextSong;
        // The list ends at the first song of length 0, or after the table's last slot.
        if (!playback::hasSong(m_songs, song))
            return 0;
        m_nStartMs = 0;
        ENSO(playback::songName(m_songs, song));
        // Taken whether or not the song could be opened.
        m_listSongs.setCurrentSelection(song - 1);
        setItemText(res::IDC_SONG_NAME, playback::songName(m_songs, song));
        setItemInt(res::IDC_SONG_SECONDS, m_songs[song].nSeconds);
        m_nElapsedSec = playback::secondsBefore(m_songs, song);
        m_nNextSong = song + 1;
    } else if (code == playback::kResumeAtElapsed) {
        setItemText(res::IDC_EVENT, "MCI_JISAKU");
        auto found = LocateSong(m_nElapsedSec);
        m_nStartMs = toMilliseconds(found.offset);
        setItemInt(res::IDC_NOTIFICATION, found.song);
        // At or past the end of the list (or with no song at all) no song holds the second:
        // nothing is opened, as after the last song's completion.
        if (found.offset < m_songs[found.song].nSeconds)
            ENSO(playback::songName(m_songs, found.song));
        m_nNextSong = found.song + 1;
    }
    return 0;
}

// A jump sets the timeline to the start of the chosen song and lets the resume code find it; the
// trackbar's repaint afterwards updates the selection and the song displays.
void CPlayerDialog::OnSongDblClk() {
    SendStopAndClose();
    int selected = m_listSongs.currentSelection(); // -1 when nothing is selected
    m_nNextSong = selected + 1;
    m_nElapsedSec = playback::secondsBefore(m_songs, selected + 1);
    m_nStartMs = 0;
    m_sliderSeek.setPosition(m_nElapsedSec, ui::Redraw::Yes);
    sendMessage({mm::MM_MCINOTIFY, playback::kResumeAtElapsed, 0});
    startTimer(playback::kTimelineTimer, playback::kTickPeriodMs);
    m_btnPause.setEnabled(true);
}
