// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/BackgroundProcess.h"
#include "support/TempDirectory.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A desktop of one test that a screen reader could use: a private X server with a window manager
// (openbox, so that the window shown is the active one and a control can take the focus), a
// private session bus, and on it the accessibility bus of at-spi2-core (its launcher; the bus
// starts the registry when the first program asks for it). Everything is stopped by its process
// id when the desktop ends. A missing program fails the running test with the package to install.
class AccessibilityDesktop {
public:
    AccessibilityDesktop();
    AccessibilityDesktop(const AccessibilityDesktop&) = delete;
    AccessibilityDesktop& operator=(const AccessibilityDesktop&) = delete;

    // Whether all of it came up.
    bool ready() const { return m_ready; }

    // For a program on this desktop: its display, buses and runtime folder, and nothing of the
    // machine's own session (see BackgroundProcess for the form of the entries).
    std::vector<std::string> environment() const;

private:
    // Ended in the reverse order: the programs on the buses and the display before them.
    TempDirectory m_runtime; // XDG_RUNTIME_DIR, where the accessibility bus has its socket
    PrivateXServer m_x;
    PrivateSessionBus m_bus;
    std::optional<PrivateWindowManager> m_windowManager;
    std::optional<BackgroundProcess> m_launcher;
    bool m_ready = false;
};

} // namespace testing_support
