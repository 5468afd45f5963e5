// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/playback/PlaybackConstants.h"
#include "dialog/playback/SongTable.h"
#include "mm/MultimediaNumbers.h"
#include "res/Resources.h"

#include <algorithm>

// The songs cover half-open ranges of the timeline in list order, so a second on a boundary
// belongs to the later song and a song of length 0 is passed over. The walk never leaves the
// loaded list: a count at or past the total lies at the end of the last song (offset equal to its
// length), which the tick shows as that song played through, the seek trackbar's paint as that
// song, and the resume as nothing left to play. With no song at all the result is song 1 at
// offset 0, a slot of length 0. A count below 0 counts as 0.
CPlayerDialog::SongPosition CPlayerDialog::LocateSong(std::int32_t second) const {
    int last = playback::lastSong(m_songs);
    if (last == 0)
        return {1, 0};
    std::int64_t offset = std::max(second, 0);
    int song = 1;
    while (song < last && offset >= m_songs[song].nSeconds) {
        offset -= m_songs[song].nSeconds;
        ++song;
    }
    offset = std::clamp<std::int64_t>(offset, 0, std::max(m_songs[song].nSeconds, 0));
    return {song, static_cast<std::int32_t>(offset)};
}

void CPlayerDialog::OnTimer(unsigned nIDEvent) {
    if (nIDEvent == playback::kTimelineTimer) {
        invalidate(m_rcTick, ui::Erase::Yes);
        // Wraps instead of overflowing if the timer were left running for decades.
        m_nElapsedSec = static_cast<std::int32_t>(std::int64_t{m_nElapsedSec} + 1);
        // Equality, not "at least": a timer started at or past the total runs on until stopped.
        if (m_nElapsedSec == m_nTotalSec) {
            killTimer(playback::kTimelineTimer);
            m_btnPause.setEnabled(false);
        }
        setItemInt(res::IDC_ELAPSED, m_nElapsedSec);
        m_sliderSeek.setPosition(m_nElapsedSec, ui::Redraw::Yes);
        // The song number is shown by the repaint the new position causes.
        setItemInt(res::IDC_SONG_ELAPSED, LocateSong(m_nElapsedSec).offset);
    }
    defaultProcessing({ui::WM_TIMER, nIDEvent, 0});
}

// The trackbar paints on every change of its thumb; the paint is how a thumb position becomes the
// elapsed count, and how the song under it is shown.
void CPlayerDialog::OnSeekCustomDraw(const ui::NotifyHeader&, ui::LResult* result) {
    m_nElapsedSec = m_sliderSeek.position();
    setItemInt(res::IDC_ELAPSED, m_nElapsedSec);
    auto found = LocateSong(m_nElapsedSec);
    setItemInt(res::IDC_SONG_ELAPSED, found.offset);
    setItemInt(res::IDC_SONG_SECONDS, m_songs[found.song].nSeconds);
    // An empty slot's name may be a stale one of an earlier list, or never written.
    setItemText(res::IDC_SONG_NAME, playback::hasSong(m_songs, found.song)
                                        ? playback::songName(m_songs, found.song)
                                        : std::string());
    m_listSongs.setCurrentSelection(found.song - 1);
    *result = 0;
}

// Letting go of the thumb restarts playback at the second the last paint read from it; at the
// very end of the list playback stays stopped.
void CPlayerDialog::OnSeekReleased(const ui::NotifyHeader&, ui::LResult* result) {
    startTimer(playback::kTimelineTimer, playback::kTickPeriodMs);
    m_btnPause.setEnabled(true);
    SendStopAndClose();
    setItemText(res::IDC_EVENT, "OnRelease");
    if (m_nElapsedSec == m_nTotalSec) {
        killTimer(playback::kTimelineTimer);
        m_btnPause.setEnabled(false);
    } else {
        sendMessage({mm::MM_MCINOTIFY, playback::kResumeAtElapsed, 0});
    }
    *result = 0;
}
