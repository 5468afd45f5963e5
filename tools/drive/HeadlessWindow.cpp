// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadlessWindow.h"

#include "transcript/player/PlayerTranscript.h"

namespace drive {

// Hands the host straight to the shared renderer, which reads the controls from it.
std::vector<std::string> HeadlessWindow::renderState(const CPlayerDialog& dialog) const {
    return transcript::renderPlayer(m_host, dialog);
}

} // namespace drive
