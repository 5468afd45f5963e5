// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/fake/RecordingProcessLauncher.h"

namespace os::fake {

// The inner launcher runs first, because both the record and the log line need its outcome. Unlike
// the file operations, a failed start is logged too; without a log only the record is kept.
std::optional<ProcessInfo> RecordingProcessLauncher::createProcess(std::string_view commandLine,
                                                                   Wait wait) {
    auto started = m_inner.createProcess(commandLine, wait);
    m_calls.push_back({std::string(commandLine), wait, started.has_value()});
    if (m_log)
        m_log->add("process " + transcript::quoted(commandLine) +
                   (wait == Wait::UntilExit ? " wait" : " nowait") +
                   (started ? " started" : " failed"));
    return started;
}

} // namespace os::fake
