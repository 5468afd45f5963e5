#include "dialog/PlayerDialog.h"

// FIXME: opening and starting a song is not built yet.
void CPlayerDialog::ENSO(std::string) {}
