// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BackgroundProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {
namespace {

using namespace std::chrono_literals;

// One signal to the program's process group, which holds the program itself and what it started;
// the program alone when the group is gone. Never both: a program may take a second SIGTERM
// during its orderly end as a demand to end at once.
void signalProgram(pid_t pid, int signal) {
    if (::kill(-pid, signal) != 0)
        ::kill(pid, signal);
}

} // namespace

BackgroundProcess::BackgroundProcess(std::vector<std::string> argv,
                                     const std::vector<std::string>& environment) {
    int pipe[2];
    if (argv.empty() || ::pipe2(pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot start a background program";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        // Its own process group, so that stopping it reaches what it starts in turn; and ended
        // with the test, should the test itself be killed before it could stop it.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        applyEnvironment(environment);
        std::vector<char*> arguments;
        for (auto& argument : argv)
            arguments.push_back(argument.data());
        arguments.push_back(nullptr);
        ::execvp(arguments[0], arguments.data());
        ::_exit(127);
    }
    ::close(pipe[1]);
    if (pid_ > 0)
        ::setpgid(pid_, pid_); // also here: a stop may come before the child has run
    if (pid_ == -1) {
        ::close(pipe[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return;
    }
    output_ = pipe[0];
}

BackgroundProcess::~BackgroundProcess() {
    stop();
}

std::optional<std::string> BackgroundProcess::readLine(std::chrono::milliseconds deadline) {
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        auto newline = buffered_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (output_ < 0 || left <= 0ms)
            return std::nullopt;
        pollfd readable{output_, POLLIN, 0};
        int ready = ::poll(&readable, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[512];
        ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<size_t>(got));
    }
}

bool BackgroundProcess::running() {
    if (pid_ <= 0 || status_)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

int BackgroundProcess::stop() {
    if (pid_ <= 0)
        return -1;
    if (running()) {
        signalProgram(pid_, SIGTERM);
        if (!waitUntil(2s, [this] { return !running(); })) {
            signalProgram(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            status_ = status;
        }
    }
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
    return *status_;
}

PrivateSessionBus::PrivateSessionBus()
    : daemon_({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"}) {
    if (auto line = daemon_.readLine(10s))
        address_ = *line;
    else
        ADD_FAILURE() << "the private session bus did not start (is dbus-daemon installed?)";
}

PrivateXServer::PrivateXServer(const std::string& screen)
    : server_({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}) {
    if (auto line = server_.readLine(15s))
        display_ = ":" + *line;
    else
        ADD_FAILURE() << "the private X server did not start (is Xvfb installed?)";
}

PrivateWindowManager::PrivateWindowManager(const std::vector<std::string>& environment)
    : manager_({"openbox", "--sm-disable", "--startup", "echo managing"}, environment) {
    // It says it manages the screen through the command it runs once started, perhaps after
    // other lines (a menu file it did not find).
    while (auto line = manager_.readLine(10s))
        if (*line == "managing") {
            ready_ = true;
            return;
        }
    ADD_FAILURE() << "the window manager did not start (is openbox installed?)";
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        auto candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void applyEnvironment(const std::vector<std::string>& environment) {
    for (const auto& entry : environment) {
        auto equals = entry.find('=');
        if (equals == std::string::npos)
            ::unsetenv(entry.c_str());
        else
            ::setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
    }
}

} // namespace testing_support
