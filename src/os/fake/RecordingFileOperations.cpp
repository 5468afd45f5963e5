// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/fake/RecordingFileOperations.h"

namespace os::fake {

// Each operation runs on the inner object first, so that its outcome can go into the call record.
// Failed calls are recorded too, but only successful ones reach the log.
bool RecordingFileOperations::copyFileNoOverwrite(std::string_view source,
                                                  std::string_view target) {
    bool created = m_inner.copyFileNoOverwrite(source, target);
    m_calls.push_back({Call::Kind::Copy, std::string(source), std::string(target), created});
    if (created && m_log)
        m_log->add("file created " + std::string(target));
    return created;
}

bool RecordingFileOperations::deleteFile(std::string_view path) {
    bool deleted = m_inner.deleteFile(path);
    m_calls.push_back({Call::Kind::Delete, {}, std::string(path), deleted});
    // Without a log the call is still recorded above.
    if (deleted && m_log)
        m_log->add("file deleted " + std::string(path));
    return deleted;
}

} // namespace os::fake
