// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogHost.h"

#include <memory>
#include <string>

namespace ui {

class Dialog;

// A backend: the desktop (Qt) or the headless one of tests and the scripted driver.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // UI thread. Creates the window of one dialog; owner is the host of the dialog it belongs to.
    virtual std::unique_ptr<DialogHost> createDialog(Dialog& dialog, const DialogTemplate& tmpl,
                                                     DialogHost* owner) = 0;
    // UI thread. The thread stops handling messages for a while (it waits for a program to end)
    // and then goes on; in between, no message of any window is handled, and what comes for
    // them waits. A backend whose windows would lose their pictures meanwhile keeps them.
    virtual void uiThreadBlocks() {}
    virtual void uiThreadResumes() {}
};

// Around a wait that blocks the UI thread: tells the window system installed now.
class BlockedUiThread {
public:
    BlockedUiThread();
    ~BlockedUiThread();
    BlockedUiThread(const BlockedUiThread&) = delete;
    BlockedUiThread& operator=(const BlockedUiThread&) = delete;

private:
    WindowSystem& m_system;
};

// The backend in use. Start-up, a test or a tool installs it with the other services (see
// services/Services.h); with none installed, the program ends with a line on stderr that says so.
WindowSystem& windowSystem();
// Called by services::ScopedServices alone; nullptr leaves the window system missing.
void setWindowSystem(WindowSystem* system);

// The name boxes without a caption of their own carry: the executable's base name.
const std::string& applicationName();
void setApplicationName(std::string name);

} // namespace ui
