// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Log.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <utility>

namespace text {
namespace {

// Guards both the g_sink pointer and the writing itself, so a sink cannot be swapped in the middle
// of a line.
std::mutex g_sinkLock;
std::ostream* g_sink = nullptr; // standard error

// One write: the stream gets the whole text at once and is flushed before the lock is let go.
void writeWhole(const std::string& text) {
    std::lock_guard lock(g_sinkLock);
    std::ostream& sink = g_sink ? *g_sink : std::cerr;
    sink.write(text.data(), static_cast<std::streamsize>(text.size()));
    sink.flush();
}

} // namespace

void LogChannel::write(std::string_view message) const {
    std::string line;
    // Room for ": " and the newline: "sound" with a 4-byte message takes 5 + 2 + 4 + 1 = 12.
    line.reserve(m_name.size() + 2 + message.size() + 1);
    line.append(m_name).append(": ").append(message).push_back('\n');
    writeWhole(line);
}

void writeLogLines(std::string_view lines) {
    writeWhole(std::string(lines));
}

LogStream::LogStream() : std::ostream(nullptr) {
    // The base class is built before m_buffer, so it starts with no buffer and gets it here, which
    // also clears the error state a null buffer sets.
    rdbuf(&m_buffer);
}

LogStream::~LogStream() = default;

LogStream::Buffer::~Buffer() {
    // Text still waiting without a newline is written as it stands.
    sync();
}

LogStream::Buffer::int_type LogStream::Buffer::overflow(int_type c) {
    // End-of-file carries no character to store; the answer must differ from eof, which would mean
    // failure.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    m_pending.push_back(traits_type::to_char_type(c));
    if (c == '\n')
        writeCompleteLines();
    return c;
}

std::streamsize LogStream::Buffer::xsputn(const char* text, std::streamsize count) {
    m_pending.append(text, static_cast<std::size_t>(count));
    writeCompleteLines();
    return count;
}

int LogStream::Buffer::sync() {
    if (!m_pending.empty())
        writeWhole(std::exchange(m_pending, {}));
    return 0;
}

void LogStream::Buffer::writeCompleteLines() {
    auto end = m_pending.rfind('\n');
    if (end == std::string::npos)
        return;
    // "ab\ncd\nef" writes "ab\ncd\n" at once and keeps "ef".
    writeWhole(m_pending.substr(0, end + 1));
    m_pending.erase(0, end + 1);
}

ScopedLogSink::ScopedLogSink(std::ostream& sink) {
    std::lock_guard lock(g_sinkLock);
    m_previous = g_sink;
    g_sink = &sink;
}

ScopedLogSink::~ScopedLogSink() {
    std::lock_guard lock(g_sinkLock);
    g_sink = m_previous;
}

void abortForMissingService(std::string_view service) {
    // The line is flushed before std::abort, which runs no destructors.
    programLog("the ", service, " service is missing; install every service with ",
               "services::ScopedServices");
    std::abort();
}

} // namespace text
