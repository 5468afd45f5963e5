// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace ui {
class Dialog;
}

// The application: runs the player dialog modally once and ends with it.
class CPlayerApp {
public:
    virtual ~CPlayerApp() = default;
    // Always false: the process ends when the dialog ends.
    virtual bool InitInstance();

    ui::Dialog* m_pMainWnd = nullptr;
};

extern CPlayerApp theApp;
