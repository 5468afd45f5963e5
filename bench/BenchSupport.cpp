// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchSupport.h"

#include "mm/decode/BufferedFile.h"

#include <map>
#include <memory>
#include <mpg123.h>

namespace bench {

Mailbox::Mailbox()
    : m_window(std::make_shared<ui::MessagePort>([this](const ui::Message& message) {
          {
              std::lock_guard lock(m_mutex);
              m_messages.push_back(message);
          }
          m_arrived.notify_all();
      })) {}

std::optional<ui::Message> Mailbox::wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    if (!m_arrived.wait_for(lock, timeout, [this] { return !m_messages.empty(); }))
        return std::nullopt;
    auto message = m_messages.front();
    m_messages.pop_front();
    return message;
}

std::optional<ui::Message> Mailbox::poll() {
    std::lock_guard lock(m_mutex);
    if (m_messages.empty())
        return std::nullopt;
    auto message = m_messages.front();
    m_messages.pop_front();
    return message;
}

FastService::FastService(std::size_t period) {
    mm::audio::FastSink::Options options;
    options.period = period;
    auto made = std::make_unique<mm::audio::FastSink>(options);
    sink = made.get();
    mci = std::make_unique<mm::mci::MciInterpreter>(std::move(made));
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

namespace {

ssize_t readBuffered(void* file, void* destination, size_t bytes) {
    return static_cast<mm::decode::BufferedFile*>(file)->read(destination, bytes);
}

off_t seekBuffered(void* file, off_t offset, int whence) {
    return static_cast<mm::decode::BufferedFile*>(file)->seek(offset, whence);
}

// The reader of each bare handle, which libmpg123 does not own.
std::map<mpg123_handle*, std::unique_ptr<mm::decode::BufferedFile>>& bareReaders() {
    static std::map<mpg123_handle*, std::unique_ptr<mm::decode::BufferedFile>> readers;
    return readers;
}

} // namespace

mpg123_handle* openBareMpg123(const std::string& path) {
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
    auto file = std::make_unique<mm::decode::BufferedFile>();
    file->open(path);
    mpg123_replace_reader_handle(handle, readBuffered, seekBuffered, nullptr);
    mpg123_open_handle(handle, file.get());
    bareReaders()[handle] = std::move(file);
    return handle;
}

void closeBareMpg123(mpg123_handle* handle) {
    mpg123_close(handle);
    mpg123_delete(handle);
    bareReaders().erase(handle);
}

} // namespace bench
