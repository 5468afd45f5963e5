#include "Account.h"

#include "account/DialogState.h"
#include "dialog/PlayerDialog.h"
#include "ui/headless/HeadlessDialogHost.h"
#include "ui/headless/HeadlessDialogState.h"

namespace drive {

std::vector<std::string> renderState(const ui::headless::HeadlessDialogHost& host,
                                     const CPlayerDialog& dialog) {
    return account::renderDialogState(ui::headless::visibleControls(host), host.timerPeriod(1),
                                      {dialog.m_nElapsedSec, dialog.m_nTotalSec, dialog.m_nNextSong,
                                       dialog.m_bPaused, dialog.m_nStartMs});
}

} // namespace drive
