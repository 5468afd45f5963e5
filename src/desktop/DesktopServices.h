// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace ui {
class WindowSystem;
}

namespace desktop {

// Every service of the desktop program, installed for as long as the returned object lives: the
// given window system, MCI command strings from the sound module, the wave-out volume, and the
// real files and processes of the system. The volume is ready at once; the sound output is loaded
// in the background from startSound() on, and an open sent before it is ready waits for it, a few
// seconds at most (see mm::DeferredMciService).
class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // UI thread. Starts loading the sound output; the first open starts it otherwise.
    virtual void startSound() = 0;
};

std::unique_ptr<DesktopServices> installDesktopServices(ui::WindowSystem& windows);

} // namespace desktop
