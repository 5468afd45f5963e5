// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/PosixProcessLauncher.h"

#include "os/QuitRequest.h"
#include "text/Log.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace os {
namespace {

void waitForExit(pid_t processId) {
    int status = 0;
    while (::waitpid(processId, &status, 0) == -1 && errno == EINTR) {
    }
}

// Waits until the program ends, or until the player is asked to end (a signal): then the program
// is left running and false comes back. A descriptor of the process wakes the wait when it ends;
// where the system has none, the wait looks every 50 ms.
bool waitForExitUnlessQuit(pid_t processId) {
    int process = -1;
#ifdef SYS_pidfd_open
    process = static_cast<int>(::syscall(SYS_pidfd_open, processId, 0));
#endif
    bool ended = false;
    while (true) {
        int status = 0;
        pid_t reaped = ::waitpid(processId, &status, WNOHANG);
        if (reaped == processId || (reaped == -1 && errno != EINTR)) {
            ended = true;
            break;
        }
        if (quitRequested())
            break;
        pollfd watched[] = {{quitRequestDescriptor(), POLLIN, 0}, {process, POLLIN, 0}};
        ::poll(watched, 2, process >= 0 ? -1 : 50);
    }
    if (process >= 0)
        ::close(process);
    return ended;
}

// A thread of its own waits for the program, so that the player never blocks on it and it leaves
// no zombie. Without a thread the program is reaped only when the player itself ends.
void reapWhenEnded(pid_t processId) {
    try {
        std::thread(waitForExit, processId).detach();
    } catch (const std::system_error& error) {
        text::osLog("cannot watch process ", processId, ": ", error.what());
    }
}

// The spawn attributes: the child starts with no blocked signals and the default action for
// SIGPIPE and SIGXFSZ, which the player itself ignores.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGXFSZ);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;
    const posix_spawnattr_t* get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

// Only the standard streams pass to the child; every other descriptor of the player (sound
// device, sockets) stays behind.
class SpawnFileActions {
public:
    SpawnFileActions() {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
    }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;
    const posix_spawn_file_actions_t* get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};

} // namespace

std::vector<std::string>
PosixProcessLauncher::argumentsFor(std::string_view commandLine,
                                   const EditorEnvironment& environment) const {
    auto parts = splitCommandLine(commandLine);
    std::vector<std::string> arguments;
    if (parts.program == kNotepadProgram)
        arguments = resolveEditor(environment, m_search);
    else if (!parts.program.empty())
        arguments.push_back(parts.program);
    if (arguments.empty())
        return {};
    // A list or lyrics file written on Windows opens in its own encoding where the editor can be
    // told it, so that its Japanese shows and it is saved back as it was written.
    if (parts.program == kNotepadProgram && parts.file && environment.isCp932Text &&
        environment.isCp932Text(*parts.file))
        arguments = withCp932Options(std::move(arguments));
    if (parts.file)
        arguments.push_back(*parts.file);
    return arguments;
}

std::optional<ProcessInfo> PosixProcessLauncher::createProcess(std::string_view commandLine,
                                                               Wait wait) {
    auto arguments = argumentsFor(commandLine, systemEditorEnvironment());
    if (arguments.empty()) {
        text::osLog(m_search == EditorSearch::SorvantiEditorOnly
                        ? "no text editor: SORVANTI_EDITOR is not set"
                        : "no text editor found; set SORVANTI_EDITOR, VISUAL or EDITOR");
        return std::nullopt;
    }
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    SpawnAttributes attributes;
    SpawnFileActions actions;
    pid_t processId = 0;
    int error =
        posix_spawnp(&processId, argv[0], actions.get(), attributes.get(), argv.data(), environ);
    if (error != 0) {
        text::osLog("cannot start ", arguments.front(), ": ", std::strerror(error));
        return std::nullopt;
    }
    ProcessInfo started{processId};
    if (wait == Wait::UntilExit && waitForExitUnlessQuit(processId))
        return started;
    // Not waited for, or the wait cut short: the program runs on and is reaped when it ends.
    started.running = wait == Wait::UntilExit;
    reapWhenEnded(processId);
    return started;
}

} // namespace os
