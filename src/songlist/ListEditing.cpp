#include "dialog/PlayerDialog.h"

// FIXME: editing the list and showing the lyrics are not built yet.
void CPlayerDialog::OnEditList() {}
void CPlayerDialog::OnShowLyrics() {}
