/*
 * Keeps lines in the order they were added, behind one mutex, and hands out either all of them or
 * those added since the last take. The text helpers below share one UTF-8 sequence check, so
 * validation and quoting agree on which bytes are well formed.
 */
#include "account/EventLog.h"

#include <algorithm>
#include <cstdio>

namespace account {

void EventLog::add(std::string line) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
}

std::vector<std::string> EventLog::take() {
    std::lock_guard lock(m_mutex);
    // m_taken never passes the size, as clear resets both. With five lines and m_taken at 3, this
    // copies the last two and m_taken becomes 5.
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
    // The swap also releases the storage, which a plain clear() would keep.
    std::vector<std::string>().swap(m_lines);
    m_taken = 0;
}

bool EventLog::contains(std::string_view line) const {
    return count(line) > 0;
}

std::size_t EventLog::count(std::string_view line) const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count(m_lines.begin(), m_lines.end(), line));
}

namespace {

// Length of the valid UTF-8 sequence starting at bytes[at], or 0.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    // Some leads narrow the second byte's range: E0 and F0 to refuse overlong forms, ED
    // surrogates, F4 values above U+10FFFF.
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondMin = 0xA0;
        if (lead == 0xED)
            secondMax = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90;
        if (lead == 0xF4)
            secondMax = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise pass the end on a truncated
    // sequence.
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < secondMin || byte(at + 1) > secondMax)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        auto length = utf8SequenceLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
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
        auto length = utf8SequenceLength(bytes, at);
        if (length == 0) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            out += escaped;
            // Skips one byte only, so valid text after a broken lead survives: E3 81 41 becomes
            // \xE3\x81A.
            ++at;
            continue;
        }
        out.append(bytes.substr(at, length));
        at += length;
    }
    out += '"';
    return out;
}

} // namespace account
