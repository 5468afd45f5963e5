// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <sys/types.h>

// Files and processes as the player uses them: a copy that never overwrites, a delete, and a
// program started from a command line. The player reaches them through the free functions at the
// bottom; start-up, a test or a tool installs the implementations with the other services (see
// services/Services.h).
namespace os {

class FileOperations {
public:
    virtual ~FileOperations() = default;
    // UI thread. Copies source to a new file target and fails, leaving any existing target
    // untouched, when target already exists; returns whether target was created.
    virtual bool copyFileNoOverwrite(std::string_view source, std::string_view target) = 0;
    // UI thread. Removes the file; returns whether it was removed.
    virtual bool deleteFile(std::string_view path) = 0;
};

enum class Wait { UntilExit, No };

struct ProcessInfo {
    pid_t processId = 0;
    // With Wait::UntilExit: the wait ended before the program did, because the player is asked
    // to end (see os/QuitRequest.h); the program runs on.
    bool running = false;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // UI thread. Starts the program the command line names ("notepad.exe" is the user's text
    // editor) and, with Wait::UntilExit, blocks the caller until it has ended or the player is
    // asked to end; returns nothing when no program could be started. A program not waited for
    // is reaped when it ends.
    virtual std::optional<ProcessInfo> createProcess(std::string_view commandLine, Wait wait) = 0;
};

// Called by services::ScopedServices alone; nullptr leaves a service missing.
void setOsServices(FileOperations* files, ProcessLauncher* processes);

// The real files and processes of the system, for start-up to install.
FileOperations& systemFileOperations();
ProcessLauncher& systemProcessLauncher();

// With no service installed, each of these ends the program with a line on stderr that says so:
// a test that forgets its fakes stops there instead of copying real files or starting editors.
bool copyFileNoOverwrite(std::string_view source, std::string_view target);
bool deleteFile(std::string_view path);
std::optional<ProcessInfo> createProcess(std::string_view commandLine, Wait wait);

} // namespace os
