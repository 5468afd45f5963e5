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

} // namespace

WindowSystem& windowSystem() {
    if (!g_windowSystem) {
        std::fputs("ui: no window system was set up\n", stderr);
        std::abort();
    }
    return *g_windowSystem;
}

void setWindowSystem(WindowSystem* system) {
    g_windowSystem = system;
}

const std::string& applicationName() {
    return storedApplicationName();
}

void setApplicationName(std::string name) {
    storedApplicationName() = std::move(name);
}

} // namespace ui
