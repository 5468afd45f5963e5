// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerDialog.h"
#include "dialog/app/AboutDialog.h"
#include "res/Resources.h"

// Links the window's system menu to the about box: one method appends the entry, the other answers
// its command and passes other commands to the default processing.
void CPlayerDialog::AddAboutMenuEntry() {
    if (!host().hasSystemMenu())
        return;
    auto text = res::loadString(res::IDS_ABOUTBOX);
    if (text.empty())
        return;
    host().appendSystemMenuSeparator();
    host().appendSystemMenuItem(res::IDM_ABOUTBOX, text);
}

void CPlayerDialog::OnSysCommand(unsigned nID, ui::LParam lParam) {
    // The low four bits of a WM_SYSCOMMAND code are used by the system, so they are masked off
    // before comparing.
    if ((nID & 0xFFF0u) == res::IDM_ABOUTBOX) {
        CAboutDialog about;
        about.doModal();
        return;
    }
    defaultProcessing({ui::WM_SYSCOMMAND, nID, lParam});
}
