// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Desktop.h"

#include "support/BackgroundProcess.h"

#include <QApplication>
#include <QGuiApplication>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <xcb/xcb.h>

// Sets up the desktop the X11 tests share and holds the helpers that work on it. A GoogleTest
// environment starts the server, window manager and QApplication in that order and sets a static
// flag once all are up. A test asks desktopReady() first, which turns a stored setup failure into
// a test failure. The helpers run outside programs with this process's environment, so they reach
// the display that setup put into DISPLAY.
extern char** environ;

namespace x11_testing {
namespace {

using namespace std::chrono_literals;
using testing_support::BackgroundProcess;

struct Needed {
    const char* program;
    const char* package;
};
constexpr Needed kNeeded[] = {{"Xvfb", "xvfb"},       {"openbox", "openbox"},
                              {"xlogo", "x11-apps"},  {"import", "imagemagick"},
                              {"xdotool", "xdotool"}, {"xprop", "x11-utils"}};

class X11Environment : public testing::Environment {
public:
    void SetUp() override {
        // Stops at the first missing program and only stores the reason; each test that calls
        // desktopReady() then reports it.
        for (const auto& needed : kNeeded)
            if (!testing_support::onPath(needed.program)) {
                m_failure = std::string(needed.program) + " is missing: install the package " +
                            needed.package + " (scripts/lib.sh lists it)";
                return;
            }
        m_server.emplace();
        if (m_server->display().empty()) {
            m_failure = "the private X server did not start";
            return;
        }
        ::setenv("DISPLAY", m_server->display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        m_windowManager.emplace(std::vector<std::string>{});
        if (!m_windowManager->ready()) {
            m_failure = "openbox did not take over the private X server";
            return;
        }
        // QApplication keeps references to argc and argv, so they are static and outlive this
        // function.
        static int argc = 1;
        static char name[] = "test_ui_x11";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QApplication>(argc, argv);
        // Set last, so that each early return above leaves the desktop marked as not ready.
        s_ready = true;
    }

    // Ends things in the reverse order of their start; resetting a member that SetUp never filled
    // does nothing.
    void TearDown() override {
        // The application leaves the X server before it goes.
        m_application.reset();
        m_windowManager.reset();
        m_server.reset();
    }

    static bool ready(std::string* failure) {
        if (!s_ready && failure)
            *failure = s_instance ? s_instance->m_failure : "the desktop was never set up";
        return s_ready;
    }

    static X11Environment* s_instance;

private:
    static inline bool s_ready = false;
    std::string m_failure;
    std::optional<testing_support::PrivateXServer> m_server;
    std::optional<testing_support::PrivateWindowManager> m_windowManager;
    std::unique_ptr<QApplication> m_application;
};

X11Environment* X11Environment::s_instance = nullptr;

// Runs before main(). GoogleTest takes ownership of the environment and deletes it, so s_instance
// is only a borrowed pointer.
[[maybe_unused]] const testing::Environment* const kEnvironment = [] {
    X11Environment::s_instance = new X11Environment;
    return testing::AddGlobalTestEnvironment(X11Environment::s_instance);
}();

} // namespace

bool desktopReady() {
    std::string failure;
    if (X11Environment::ready(&failure))
        return true;
    ADD_FAILURE() << failure;
    return false;
}

bool runOnDisplay(std::vector<std::string> argv, std::chrono::milliseconds deadline) {
    // The pointers lead into argv's own strings, which is why argv is taken by value and left
    // unchanged while they are used.
    std::vector<char*> arguments;
    for (auto& argument : argv)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    int status = 0;
    auto end = std::chrono::steady_clock::now() + deadline;
    // With WNOHANG, waitpid returns 0 while the child still runs, so this polls every 10 ms. After
    // a kill, the blocking waitpid collects the child so that no zombie stays.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QImage screenshot(unsigned long windowId, const std::string& file) {
    if (!runOnDisplay({"import", "-window", std::to_string(windowId), file}))
        return {};
    // RGB32 has no real alpha, so differingPixels() compares colours alone.
    return QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32);
}

void syncWithServer() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_NE(x11, nullptr);
    xcb_connection_t* connection = x11->connection();
    // The server answers a connection's requests in order, so this reply proves the earlier ones
    // were handled. Its content is not needed, but xcb leaves freeing it to the caller.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool windowOfClassShows(const std::string& windowClass) {
    return runOnDisplay({"xdotool", "search", "--onlyvisible", "--class", windowClass});
}

int differingPixels(const QImage& one, const QImage& other, const QRect& leftOut) {
    // -1 keeps pictures that cannot be compared apart from equal ones, which give 0.
    if (one.isNull() || one.size() != other.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x)
            if (!leftOut.contains(x, y) && one.pixel(x, y) != other.pixel(x, y))
                ++differing;
    return differing;
}

} // namespace x11_testing
