// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcript/EventLog.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstdio>

namespace transcript {

void EventLog::add(std::string line) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
}

std::vector<std::string> EventLog::take() {
    std::lock_guard lock(m_mutex);
    // m_taken is the index of the first event not yet taken. After a take at three events and two
    // more adds, this copies indices 3 and 4; the events stay in m_lines for all() and count().
    std::vector<std::string> fresh(m_lines.begin() + static_cast<std::ptrdiff_t>(m_taken),
                                   m_lines.end());
    m_taken = m_lines.size();
    return fresh;
}

std::vector<std::string> EventLog::all() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

void EventLog::clear() {
    std::lock_guard lock(m_mutex);
    // Swapping with an empty vector gives the memory back, which clear() on the vector need not
    // do.
    std::vector<std::string>().swap(m_lines);
    m_taken = 0;
}

bool EventLog::contains(std::string_view line) const {
    // Takes no lock itself: count() locks m_mutex, which cannot be locked twice by one thread.
    return count(line) > 0;
}

std::size_t EventLog::count(std::string_view line) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), line));
}

std::string quoted(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t at = 0; at < bytes.size();) {
        char c = bytes[at];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
            ++at;
            continue;
        }
        auto length = text::decodeUtf8(bytes, at).length;
        // Escapes one byte and tries again at the next, so E3 41 becomes \xE3 followed by A.
        if (length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            out += escaped;
            ++at;
            continue;
        }
        out.append(bytes.substr(at, length));
        at += length;
    }
    out += '"';
    return out;
}

} // namespace transcript
