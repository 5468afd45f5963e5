#include "dialog/PlayerDialog.h"

// FIXME: temporary; the song-list loaders bring the real reload.
void CPlayerDialog::ReloadSongList() {
    m_listSongs.resetContent();
    LoadSongList();
    SendStopAndClose();
    killTimer(1);
    m_nNextSong = 1;
    OnPlay();
}
