// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Message.h"

#include <functional>
#include <memory>
#include <mutex>

// The one door into a window from another thread: posting a message queues it for the window's
// event loop. Whoever holds a port (the audio engine holds one per play with notify) may post at
// any time, also after the window is gone; posts to a closed port are dropped.
namespace ui {

class MessagePort {
public:
    using Deliver = std::function<void(const Message&)>;

    explicit MessagePort(Deliver deliver) : m_deliver(std::move(deliver)) {}

    // Any thread. Queues the message for the window's event loop, or drops it once closed.
    void post(const Message& message) {
        std::lock_guard lock(m_mutex);
        if (m_deliver)
            m_deliver(message);
    }

    // UI thread, when the window is destroyed.
    void close() {
        std::lock_guard lock(m_mutex);
        m_deliver = nullptr;
    }

private:
    std::mutex m_mutex;
    Deliver m_deliver;
};

using MessagePortRef = std::shared_ptr<MessagePort>;

} // namespace ui
