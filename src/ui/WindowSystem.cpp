// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowSystem.h"

#include "text/Log.h"

namespace ui {
namespace {

// Holds the installed window system and the application name for the whole program, and lets a
// scope tell that system that the UI thread is blocked.
WindowSystem* g_windowSystem = nullptr;

std::string& storedApplicationName() {
    static std::string name = "sorvanti";
    return name;
}

} // namespace

WindowSystem& windowSystem() {
    if (!g_windowSystem)
        text::abortForMissingService("window system");
    return *g_windowSystem;
}

void setWindowSystem(WindowSystem* system) {
    g_windowSystem = system;
}

// The reference is taken once, so the resume reaches the same system that heard of the block.
BlockedUiThread::BlockedUiThread() : m_system(windowSystem()) {
    m_system.uiThreadBlocks();
}

BlockedUiThread::~BlockedUiThread() {
    m_system.uiThreadResumes();
}

const std::string& applicationName() {
    return storedApplicationName();
}

void setApplicationName(std::string name) {
    storedApplicationName() = std::move(name);
}

} // namespace ui
