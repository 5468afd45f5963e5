// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testing_support {

// A program a test starts beside itself (a session bus, a sound server, an X server and its
// window manager) and stops again by its process id. Its standard output is read through a pipe
// line by line; its standard error goes to the test's. The destructor ends it: SIGTERM, then
// SIGKILL if it has not ended within two seconds, and it is always waited for, so no test leaves
// a server running behind it.
class BackgroundProcess {
public:
    // Starts the program (found on PATH when the name has no slash) with these arguments. Each
    // entry of the environment is "NAME=value", which sets the variable for the program, or a
    // bare "NAME", which removes it. A program that cannot be started fails the running test and
    // leaves running() false.
    BackgroundProcess(std::vector<std::string> argv,
                      const std::vector<std::string>& environment = {});
    ~BackgroundProcess();

    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    // The next line of standard output without its newline, or nothing when the program closed
    // its output or the deadline passed.
    std::optional<std::string> readLine(std::chrono::milliseconds deadline);

    // Whether the program has not ended yet (a program that ended is reaped here).
    bool running();
    pid_t pid() const { return pid_; }

    // Ends the program as the destructor does; returns its wait status, or -1 when it never ran.
    int stop();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

// Waits, polling, until the condition holds or the deadline passes; returns whether it held.
template <typename Condition>
bool waitUntil(std::chrono::milliseconds deadline, Condition condition) {
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A private D-Bus session bus for one test: a dbus-daemon of its own, stopped by its process id.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    // The bus's address, for DBUS_SESSION_BUS_ADDRESS; empty when the daemon did not start.
    const std::string& address() const { return address_; }

private:
    BackgroundProcess daemon_;
    std::string address_;
};

// A private X server (Xvfb) on a display number it chooses itself.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "1024x768x24");
    // ":N", for DISPLAY; empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    BackgroundProcess server_;
    std::string display_;
};

// A window manager (openbox) on a private X server, so that a window shown there becomes the
// active one and its controls can take the focus; ready() once it manages the screen.
class PrivateWindowManager {
public:
    // `environment` names the display (see BackgroundProcess for its entries).
    explicit PrivateWindowManager(const std::vector<std::string>& environment);
    bool ready() const { return ready_; }

private:
    BackgroundProcess manager_;
    bool ready_ = false;
};

// Sets ("NAME=value") and removes (a bare "NAME") environment variables: in a child between fork
// and exec, where a test's programs get their environment.
void applyEnvironment(const std::vector<std::string>& environment);

// Whether a program of that name is on PATH, as execvp would find it.
bool onPath(const std::string& program);

} // namespace testing_support
