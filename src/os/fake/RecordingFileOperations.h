// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/OsServices.h"
#include "transcript/EventLog.h"

#include <string>
#include <vector>

namespace os::fake {

// Passes every call on to real file operations and records what they did: the account gets
// "file created NAME" and "file deleted NAME" for the files that were in fact created or deleted.
class RecordingFileOperations : public FileOperations {
public:
    explicit RecordingFileOperations(FileOperations& inner, transcript::EventLog* log = nullptr)
        : m_inner(inner), m_log(log) {}

    bool copyFileNoOverwrite(std::string_view source, std::string_view target) override;
    bool deleteFile(std::string_view path) override;

    struct Call {
        enum class Kind { Copy, Delete } kind;
        std::string source; // empty for a delete
        std::string target;
        bool succeeded;
    };
    const std::vector<Call>& calls() const { return m_calls; }

private:
    FileOperations& m_inner;
    transcript::EventLog* m_log;
    std::vector<Call> m_calls;
};

} // namespace os::fake
