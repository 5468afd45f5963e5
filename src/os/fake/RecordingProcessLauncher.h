// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/OsServices.h"
#include "transcript/EventLog.h"

#include <string>
#include <vector>

namespace os::fake {

// Passes every start on to a real launcher and records it: the account gets
// `process "COMMAND LINE" wait|nowait started|failed`.
class RecordingProcessLauncher : public ProcessLauncher {
public:
    explicit RecordingProcessLauncher(ProcessLauncher& inner, transcript::EventLog* log = nullptr)
        : m_inner(inner), m_log(log) {}

    std::optional<ProcessInfo> createProcess(std::string_view commandLine, Wait wait) override;

    struct Call {
        std::string commandLine;
        Wait wait;
        bool started;
    };
    const std::vector<Call>& calls() const { return m_calls; }

private:
    ProcessLauncher& m_inner;
    transcript::EventLog* m_log;
    std::vector<Call> m_calls;
};

} // namespace os::fake
