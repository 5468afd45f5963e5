// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/BackgroundProcess.h"
#include "support/TempDirectory.h"

#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A private PulseAudio server for one test: its own runtime folder (socket, cookie, state), one
// null sink and the native protocol on a Unix socket, stopped by its process id. It runs in
// per-user mode, which works as root too when the runtime folder is its own. Clients reach it
// through environment(): nothing of the machine's own sound server is touched.
class PrivatePulseServer {
public:
    PrivatePulseServer();

    // Whether the server answers; a server that did not start has failed the running test.
    bool ready() const { return ready_; }
    // "NAME=value" entries that make a client (libpulse, SDL, ALSA's pulse plugin, pactl) use
    // this server and this folder alone.
    std::vector<std::string> environment() const;
    // Runs pactl on this server; its standard output, or nothing when it failed.
    std::optional<std::string> pactl(const std::vector<std::string>& arguments) const;
    // The name of the null sink, the server's default.
    static constexpr const char* kSink = "null";

private:
    TempDirectory runtime_; // outlives the server
    std::optional<BackgroundProcess> server_;
    bool ready_ = false;
};

} // namespace testing_support
