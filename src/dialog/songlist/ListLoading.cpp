// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/playback/PlaybackConstants.h"
#include "dialog/playback/SongTable.h"
#include "dialog/songlist/SongInfoReader.h"
#include "dialog/songlist/SongNameFit.h"
#include "dialog/songlist/SongRecords.h"
#include "mm/MultimediaServices.h"
#include "res/Resources.h"
#include "text/Log.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Lengths are 32-bit values each, so 49 of them cannot overflow a 64-bit sum; the total shown
// and used for the timeline is kept inside the 32-bit range.
std::int32_t clampedTotal(std::int64_t sum) {
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

} // namespace

// Reads m_strListFile into the song table and appends one line per song to the list box; the
// caller decides whether the list box is cleared first. Slots past the new list keep their old
// names but get length 0, which marks the end of the list.
void CPlayerDialog::LoadSongList() {
    for (int slot = 1; slot <= kMaxSongs; ++slot)
        m_songs[slot].nSeconds = 0;

    CSongInfoReader reader;
    const bool unreadable = !songlist::readSongRecords(reader, m_strListFile, [&](int record) {
        SongSlot& slot = m_songs[record];
        slot.nSeconds = reader.m_nSeconds;
        storeSongName(slot, reader.m_strTitle);
        m_listSongs.insertString(-1, reader.recordText());
    });
    if (unreadable) {
        // The box has no room for why; stderr names the list and the system's reason.
        text::programLog(m_strListFile, ": ", reader.failureReason());
        messageBox("UTAファイルが開けません。", "エラー");
    }

    // The sound service gets ready for these songs in the background (the SoundFont for MIDI).
    std::vector<std::string> names;
    for (int song = 1; song <= kMaxSongs; ++song)
        if (playback::hasSong(m_songs, song))
            names.push_back(playback::songName(m_songs, song));
    mm::mciExpectSongs(names);

    m_sliderSeek.setRangeMin(1, ui::Redraw::No);
    std::int64_t sum = 0;
    for (int slot = 1; slot <= kMaxSongs; ++slot)
        sum += m_songs[slot].nSeconds;
    m_nTotalSec = clampedTotal(sum);
    m_sliderSeek.setRangeMax(m_nTotalSec, ui::Redraw::No);
    setItemInt(res::IDC_TOTAL_SECONDS, m_nTotalSec);
}

// IDC_DEFAULT_LIST: the default list of the working directory, once per run and only before any
// other list; playback starts when the user presses PLAY.
void CPlayerDialog::OnDefaultList() {
    m_btnPlay.setEnabled(true);
    m_btnEditList.setEnabled(true);
    m_btnDefaultList.setEnabled(false);
    m_strListFile = "uta.uta";
    LoadSongList();
}

// IDC_OTHER_LIST: a list chosen by the user replaces the current one and plays from its first song.
void CPlayerDialog::OnOtherList() {
    // Before the file dialog, so these hold when the user cancels it too.
    m_btnPlay.setEnabled(true);
    m_btnDefaultList.setEnabled(false);

    ui::FileDialogRequest request;
    request.title = "ahoahobaka!!";
    request.filterDescription = "曲情報ファイル(*.uta)";
    request.filterPattern = "*.uta";
    request.fileMustExist = true;
    auto chosen = host().openFileDialog(request);
    if (!chosen)
        return;

    m_strListFile = *chosen;
    ReloadSongList();
    m_btnEditList.setEnabled(true);
}

// Loads m_strListFile afresh into an emptied list box and plays it from song 1. Also the end of
// the editing flow once the user agreed to the change; it enables and disables nothing.
void CPlayerDialog::ReloadSongList() {
    m_listSongs.resetContent();
    LoadSongList();
    SendStopAndClose();
    killTimer(playback::kTimelineTimer);
    m_nNextSong = 1;
    OnPlay();
}
