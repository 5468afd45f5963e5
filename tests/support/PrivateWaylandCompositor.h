// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScratchDirectory.h"
#include "support/BackgroundProcess.h"

#include <string>
#include <vector>

namespace testing_support {

// A private Wayland compositor for one test: weston on its headless backend, a session with no
// screen, no keyboard and no pointer. It runs in a runtime folder of its own (mode 0700, as
// Wayland's clients require of XDG_RUNTIME_DIR), logs there instead of to the test's output and
// is stopped by its process id. Weston runs as root too (CI's user), given a runtime folder that
// belongs to it.
class PrivateWaylandCompositor {
public:
    PrivateWaylandCompositor();

    // The socket's name, for WAYLAND_DISPLAY; empty when weston did not start.
    const std::string& display() const { return display_; }
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY for a client of this compositor, and no X display, so
    // that nothing reaches the machine's own.
    std::vector<std::string> clientEnvironment() const;
    // What weston wrote to its log, for a failure message.
    std::string log() const;

private:
    scratch::ScratchDirectory runtime_;
    std::string display_;
    BackgroundProcess server_;
};

} // namespace testing_support
