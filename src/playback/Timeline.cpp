#include "dialog/PlayerDialog.h"

// FIXME: the timeline, its timer and the seek trackbar are not built yet.
CPlayerDialog::SongPosition CPlayerDialog::LocateSong(std::int32_t second) const {
    return {1, second};
}
void CPlayerDialog::OnTimer(unsigned) {}
void CPlayerDialog::OnSeekCustomDraw(const ui::NotifyHeader&, ui::LResult* result) {
    *result = 0;
}
void CPlayerDialog::OnSeekReleased(const ui::NotifyHeader&, ui::LResult* result) {
    *result = 0;
}
