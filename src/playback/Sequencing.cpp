#include "dialog/PlayerDialog.h"

// FIXME: play, pause and the song sequence are not built yet.
void CPlayerDialog::OnPlay() {}
void CPlayerDialog::OnPause() {}
ui::LResult CPlayerDialog::OnMciNotify(ui::WParam, ui::LParam) {
    return 0;
}
void CPlayerDialog::OnSongDblClk() {}
