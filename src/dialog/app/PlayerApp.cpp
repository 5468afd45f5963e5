// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/app/PlayerApp.h"

#include "dialog/PlayerDialog.h"

CPlayerApp theApp;

bool CPlayerApp::InitInstance() {
    CPlayerDialog dialog;
    m_pMainWnd = &dialog;
    dialog.doModal(); // every way the dialog ends is handled alike
    m_pMainWnd = nullptr;
    return false;
}
