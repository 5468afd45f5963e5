// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessWindow.h"

#include "transcript/DialogState.h"
#include "dialog/PlayerDialog.h"
#include "ui/headless/HeadlessDialogState.h"

namespace drive {

std::vector<std::string> HeadlessWindow::renderState(const CPlayerDialog& dialog) const {
    return account::renderDialogState(ui::headless::visibleControls(m_host), m_host.timerPeriod(1),
                                      {dialog.m_nElapsedSec, dialog.m_nTotalSec, dialog.m_nNextSong,
                                       dialog.m_bPaused, dialog.m_nStartMs});
}

} // namespace drive
