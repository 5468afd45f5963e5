// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/EditorCommand.h"
#include "os/OsServices.h"

namespace os {

// Starts programs with posix_spawn from an argument vector, never through a shell. "notepad.exe"
// becomes the editor that resolveEditor() finds. A program not waited for is reaped by a small
// detached thread of its own, so that no zombie is left whenever it ends.
class PosixProcessLauncher : public ProcessLauncher {
public:
    explicit PosixProcessLauncher(EditorSearch search = EditorSearch::UserSettingsAndPath)
        : m_search(search) {}

    std::optional<ProcessInfo> createProcess(std::string_view commandLine, Wait wait) override;

    // The argument vector the command line runs; empty when there is no program for it.
    std::vector<std::string> argumentsFor(std::string_view commandLine,
                                          const EditorEnvironment& environment) const;

private:
    EditorSearch m_search;
};

} // namespace os
