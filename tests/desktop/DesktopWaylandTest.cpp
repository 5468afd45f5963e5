// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program on a Wayland compositor that has no keyboard (weston's headless backend):
// the window comes up, paints and stays up until the program is told to end.

#include "support/BackgroundProcess.h"
#include "support/PrivateWaylandCompositor.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using testing_support::BackgroundProcess;
using testing_support::PrivateWaylandCompositor;
using testing_support::readFile;
using testing_support::TempDirectory;
using testing_support::waitUntil;

// A client's request to show a drawn buffer on a surface, as the protocol log writes it.
constexpr const char* kBufferShown = ".attach(wl_buffer@";

TEST(DesktopWayland, TheWindowPaintsAndStaysUpOnACompositorWithoutAKeyboard) {
    PrivateWaylandCompositor compositor;
    ASSERT_FALSE(compositor.display().empty());
    TempDirectory directory;
    const std::string errors = directory.file("stderr");

    auto environment = compositor.clientEnvironment();
    environment.insert(environment.end(),
                       {"QT_QPA_PLATFORM=wayland", "SORVANTI_AUDIO_SINK=silent",
                        "SORVANTI_VOLUME=software", "XDG_STATE_HOME=" + directory.path().string(),
                        "WAYLAND_DEBUG=client",
                        // Nothing of the machine's own session: no session or accessibility bus.
                        "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"});
    // Its standard error (with the protocol log) into a file; exec keeps the process id ours.
    BackgroundProcess program({"sh", "-c", "exec \"$0\" 2>\"$1\"", SORVANTI_PROGRAM, errors},
                              environment);

    bool painted = waitUntil(15s, [&] {
        return readFile(errors).find(kBufferShown) != std::string::npos || !program.running();
    });
    std::string written = readFile(errors);
    ASSERT_TRUE(painted && program.running())
        << (program.running() ? "the window did not paint" : "the program ended")
        << " (is qt6-wayland installed?); the end of its standard error:\n"
        << written.substr(written.size() - std::min<std::size_t>(written.size(), 3000))
        << "\nweston's log:\n"
        << compositor.log();
    // Painting goes on (the trackbars, the edits' caret) without bringing it down.
    EXPECT_FALSE(waitUntil(2s, [&] { return !program.running(); }))
        << "the program ended while showing its window";

    // One SIGTERM, as a session's end sends it (a second one while the first is being handled
    // would end the program at once); stop() only collects the ending, or ends a program that
    // did not listen.
    ::kill(program.pid(), SIGTERM);
    EXPECT_TRUE(waitUntil(10s, [&] { return !program.running(); })) << "SIGTERM did not end it";
    int status = program.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "SIGTERM closes the window as its close box does; wait status " << status;
}

} // namespace
