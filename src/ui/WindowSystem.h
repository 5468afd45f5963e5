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
};

// The backend in use; set once at start-up (or by a test) before any dialog runs.
WindowSystem& windowSystem();
void setWindowSystem(WindowSystem* system);

// The name boxes without a caption of their own carry: the executable's base name.
const std::string& applicationName();
void setApplicationName(std::string name);

} // namespace ui
