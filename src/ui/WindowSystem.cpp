// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WindowSystem.h"

#include <cstdio>
#include <cstdlib>

namespace ui {
namespace {

WindowSystem* g_windowSystem = nullptr;

std::string& storedApplicationName() {
    static std::string name = "sorvanti";
    return name;
}

// A service that nobody installed is a fault of start-up or of a test: say which, and stop.
[[noreturn]] void missing(const char* service) {
    std::fprintf(stderr,
                 "sorvanti: the %s service is missing; install every service with "
                 "services::ScopedServices\n",
                 service);
    std::abort();
}

} // namespace

WindowSystem& windowSystem() {
    if (!g_windowSystem)
        missing("window system");
    return *g_windowSystem;
}

void setWindowSystem(WindowSystem* system) {
    g_windowSystem = system;
}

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
