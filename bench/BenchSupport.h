// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/FastSink.h"
#include "mm/mci/MciInterpreter.h"
#include "ui/MessagePort.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

typedef struct mpg123_handle_struct mpg123_handle;

namespace bench {

// A window that keeps what is posted to it and lets a thread wait for it.
class Mailbox {
public:
    Mailbox();
    const ui::MessagePortRef& window() const { return m_window; }
    std::optional<ui::Message> wait(std::chrono::milliseconds timeout);
    std::optional<ui::Message> poll();

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<ui::Message> m_messages;
    ui::MessagePortRef m_window;
};

// The real service on a fast sink with the given period.
struct FastService {
    explicit FastService(std::size_t period = 256);
    mm::audio::FastSink* sink = nullptr;
    std::unique_ptr<mm::mci::MciInterpreter> mci;
};

std::string quoted(const std::string& path);

// libmpg123 as a plain program would use it (gapless, float stereo at 44.1 kHz), reading through
// the same 64 KiB buffered reader as the engine's decoder, so that the comparison is of decoding.
mpg123_handle* openBareMpg123(const std::string& path);
void closeBareMpg123(mpg123_handle* handle);

} // namespace bench
