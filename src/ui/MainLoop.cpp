// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainLoop.h"

namespace ui {

// Keeps one window's posted messages, its timers and the outcome of its modal run, and leaves the
// waiting to the backend's callbacks. A post enters through the port on the posting thread, is
// queued under m_postedMutex and reported to the backend; deliverPosted later takes it out and
// hands it to the window. Timers are only stored due times: nothing fires until a caller asks
// nextDue and calls fire or one of the script clock methods. run repeats the backend's wait until
// quit sets the flag.
MainLoop::MainLoop(const LoopClock& clock, Deliver deliver)
    : m_clock(clock), m_deliver(std::move(deliver)) {
    // The port's lock is held while the message is queued and the backend told, so the backend
    // hears of the messages in the order they are queued.
    m_port = std::make_shared<MessagePort>([this](const Message& message) {
        {
            std::lock_guard lock(m_postedMutex);
            m_posted.push_back(message);
        }
        m_postedArrived.notify_all();
        if (m_backend.posted)
            m_backend.posted();
    });
}

MainLoop::~MainLoop() {
    // close takes the port's lock, so a post under way finishes first, and later ones no longer
    // reach the captured this.
    m_port->close();
}

bool MainLoop::deliverPosted() {
    std::optional<Message> posted;
    {
        std::lock_guard lock(m_postedMutex);
        if (m_posted.empty())
            return false;
        posted = m_posted.front();
        m_posted.pop_front();
    }
    // Handed over with the lock released: a handler that posts to its own window takes
    // m_postedMutex again, which would deadlock if it were still held.
    m_deliver(*posted);
    return true;
}

bool MainLoop::waitForPosted(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_postedMutex);
    // The condition is checked before sleeping, so a message already queued returns true at once,
    // and a spurious wake-up does not end the wait.
    return m_postedArrived.wait_for(lock, timeout, [this] { return !m_posted.empty(); });
}

void MainLoop::startTimer(unsigned timerId, int periodMs) {
    m_timers[timerId] = {periodMs, m_clock.now() + std::chrono::milliseconds(periodMs)};
    timersChanged();
}

void MainLoop::killTimer(unsigned timerId) {
    if (m_timers.erase(timerId))
        timersChanged();
}

std::optional<int> MainLoop::timerPeriod(unsigned timerId) const {
    auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return std::nullopt;
    return found->second.periodMs;
}

std::optional<MainLoop::Due> MainLoop::nextDue() const {
    std::optional<Due> earliest;
    for (const auto& [id, timer] : m_timers)
        if (!earliest || timer.due < earliest->at)
            earliest = Due{id, timer.due};
    return earliest;
}

bool MainLoop::fire(unsigned timerId) {
    auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return false;
    // Moved on before the handler runs, which may restart the timer or kill it.
    Timer& timer = found->second;
    auto now = m_clock.now();
    timer.due += std::chrono::milliseconds(timer.periodMs);
    // With period 100 and due time 1000, firing at 1030 gives 1100 and keeps the rhythm; firing at
    // 1250 gives 1350, so missed periods are dropped, not made up.
    if (timer.due <= now)
        timer.due = now + std::chrono::milliseconds(timer.periodMs);
    timersChanged();
    // The handler may erase this timer's entry, so the reference must not be used after the call.
    if (!m_quit)
        m_deliver({WM_TIMER, timerId, 0});
    return true;
}

bool MainLoop::fireWhenDue(unsigned timerId, ScriptClock& clock) {
    auto found = m_timers.find(timerId);
    if (found == m_timers.end())
        return false;
    if (found->second.due > clock.now())
        clock.set(found->second.due);
    return fire(timerId);
}

void MainLoop::letTimePass(ScriptClock& clock, std::chrono::milliseconds duration,
                           const std::function<void()>& settle) {
    auto end = clock.now() + duration;
    while (!m_quit) {
        auto next = nextDue();
        // A timer due exactly at the end still fires.
        if (!next || next->at > end)
            break;
        fireWhenDue(next->timerId, clock);
        if (settle)
            settle();
    }
    clock.set(end);
}

int MainLoop::run() {
    if (!m_quit && m_backend.starting)
        m_backend.starting();
    while (!m_quit)
        m_backend.wait();
    return m_result;
}

void MainLoop::quit(int result) {
    if (m_quit)
        return;
    m_quit = true;
    m_result = result;
    if (m_backend.quitting)
        m_backend.quitting();
}

void MainLoop::timersChanged() const {
    if (m_backend.timersChanged)
        m_backend.timersChanged();
}

} // namespace ui
