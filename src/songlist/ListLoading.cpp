#include "dialog/PlayerDialog.h"

// FIXME: loading song lists is not built yet.
void CPlayerDialog::LoadSongList() {}
void CPlayerDialog::OnDefaultList() {}
void CPlayerDialog::OnOtherList() {}
