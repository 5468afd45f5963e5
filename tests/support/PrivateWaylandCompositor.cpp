// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateWaylandCompositor.h"

#include "support/TempDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace testing_support {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string socketName() {
    return "sorvanti-test-" + std::to_string(::getpid());
}

// Made before weston starts: the runtime folder only its owner may enter.
const fs::path& privateFolder(const scratch::ScratchDirectory& folder) {
    fs::permissions(folder.path(), fs::perms::owner_all, fs::perm_options::replace);
    return folder.path();
}

} // namespace

PrivateWaylandCompositor::PrivateWaylandCompositor()
    : runtime_("sorvanti-wayland-"),
      // Weston logs to its file; the helper programs it starts (its shell, its on-screen keyboard)
      // write to standard error, which goes to a file beside it. exec keeps weston's process id.
      server_({"sh", "-c", "exec weston \"$@\" 2>\"$0\"",
               (privateFolder(runtime_) / "clients.log").string(), "--backend=headless-backend.so",
               "--socket=" + socketName(), "--no-config", "--idle-time=0",
               "--log=" + (runtime_.path() / "weston.log").string()},
              {"XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY", "DISPLAY"}) {
    const fs::path socket = runtime_.path() / socketName();
    bool listening = waitUntil(15s, [&] { return fs::exists(socket) || !server_.running(); });
    if (listening && server_.running())
        display_ = socketName();
    else
        ADD_FAILURE() << "the private Wayland compositor did not start (are weston and its "
                         "headless backend, package weston, installed?)\n"
                      << log();
}

std::vector<std::string> PrivateWaylandCompositor::clientEnvironment() const {
    return {"XDG_RUNTIME_DIR=" + runtime_.path().string(), "WAYLAND_DISPLAY=" + display_,
            "DISPLAY"};
}

std::string PrivateWaylandCompositor::log() const {
    return readFile(runtime_.path() / "weston.log") + readFile(runtime_.path() / "clients.log");
}

} // namespace testing_support
