// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcript/player/PlayerTranscript.h"

#include "dialog/PlayerDialog.h"
#include "ui/headless/HeadlessDialogHost.h"
#include "ui/headless/HeadlessDialogState.h"

namespace transcript {

TimelineFields timelineFields(const CPlayerDialog& dialog) {
    // The values fill TimelineFields by position, so their order must follow the struct's.
    return {dialog.m_nElapsedSec, dialog.m_nTotalSec, dialog.m_nNextSong, dialog.m_bPaused,
            dialog.m_nStartMs};
}

std::vector<std::string> renderPlayer(const ui::headless::HeadlessDialogHost& host,
                                      const CPlayerDialog& dialog) {
    // Timer 1 is asked for because renderDialogState writes that number in its timer line; no
    // period there means the timer is shown as off.
    return renderDialogState(ui::headless::visibleControls(host), host.timerPeriod(1),
                             timelineFields(dialog));
}

} // namespace transcript
