// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/AccessibilityDesktop.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {
namespace {

using namespace std::chrono_literals;

constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// Whether a program on the session bus owns the accessibility bus's name yet.
bool accessibilityBusUp(const std::string& sessionBus) {
    // The single quotes keep the shell from acting on characters in the address, such as a
    // semicolon between two alternatives. If dbus-send fails, its output holds no "true", so the
    // caller sees "not yet" and polls again.
    std::string command =
        "dbus-send --bus='" + sessionBus +
        "' --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus"
        " org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null";
    FILE* reply = ::popen(command.c_str(), "r");
    if (!reply)
        return false;
    std::string text;
    std::array<char, 128> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), reply))
        text += chunk.data();
    ::pclose(reply);
    return text.find("true") != std::string::npos;
}

} // namespace

AccessibilityDesktop::AccessibilityDesktop() {
    if (m_x.display().empty() || m_bus.address().empty())
        return;
    if (!onPath("openbox")) {
        ADD_FAILURE() << "openbox is missing (Debian package openbox)";
        return;
    }
    if (::access(kBusLauncher, X_OK) != 0) {
        ADD_FAILURE() << kBusLauncher << " is missing (Debian package at-spi2-core)";
        return;
    }
    auto desktop = environment();
    m_windowManager.emplace(desktop);
    if (!m_windowManager->ready())
        return;
    // The launcher gets the private bus through this environment, which is why the bus address had
    // to be known first.
    m_launcher.emplace(std::vector<std::string>{kBusLauncher, "--launch-immediately"}, desktop);
    // A started launcher has not necessarily claimed its name yet, so readiness is judged by the
    // name's owner, for at most ten seconds.
    if (!waitUntil(10s, [&] { return accessibilityBusUp(m_bus.address()); })) {
        ADD_FAILURE() << "the accessibility bus did not start";
        return;
    }
    m_ready = true;
}

std::vector<std::string> AccessibilityDesktop::environment() const {
    // Entries with "=" set a variable. The bare names at the end remove inherited ones that could
    // lead a program back to the machine's own session.
    return {"DISPLAY=" + m_x.display(),
            "DBUS_SESSION_BUS_ADDRESS=" + m_bus.address(),
            "XDG_RUNTIME_DIR=" + m_runtime.path().string(),
            "AT_SPI_BUS_ADDRESS",
            "WAYLAND_DISPLAY",
            "XAUTHORITY",
            "DBUS_SESSION_BUS_PID"};
}

} // namespace testing_support
