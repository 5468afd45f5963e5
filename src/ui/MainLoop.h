// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Message.h"
#include "ui/MessagePort.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace ui {

// Where a loop's timers read the time: milliseconds on a clock of the loop's own.
class LoopClock {
public:
    virtual ~LoopClock() = default;
    virtual std::chrono::milliseconds now() const = 0;
};

// The real time since the clock was made.
class SteadyClock : public LoopClock {
public:
    std::chrono::milliseconds now() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_start);
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// A clock that stands still until a script moves it (tests and the scripted driver).
class ScriptClock : public LoopClock {
public:
    std::chrono::milliseconds now() const override { return m_now; }
    void set(std::chrono::milliseconds now) { m_now = now; }

private:
    std::chrono::milliseconds m_now{0};
};

// The event loop of one window, as both window backends keep it: the messages posted to the
// window from any thread, handled in the order posted; the window's timers, each with its period
// and the time it next falls due on the loop's clock; and the window's modal run, which lasts until
// quit (a quit before the run makes the run return at once).
//
// How the loop waits is the backend's: the headless one takes the script's next action, the Qt
// one runs Qt's event loop. The backend says when to deliver a posted message or fire a timer.
// Runs nest as the windows do: a box or a dialog over the window runs inside one of the window's
// handlers, and each run ends with its own window's quit.
//
// Everything but posting (through port()) is for the UI thread.
class MainLoop {
public:
    using Deliver = std::function<void(const Message&)>;

    // The backend's part; any of it may be left unset.
    struct Backend {
        // Any thread, while the queue is held, once for each message posted: one more is waiting
        // for deliverPosted.
        std::function<void()> posted;
        // The timers' earliest due time may have changed (a start, a kill, a firing).
        std::function<void()> timersChanged;
        // The run begins, not yet quit.
        std::function<void()> starting;
        // The run waits here for something to handle; called again until quit.
        std::function<void()> wait;
        // quit was called, the first time: a wait under way returns.
        std::function<void()> quitting;
    };

    MainLoop(const LoopClock& clock, Deliver deliver);
    // Closes the port: what is posted from here on is dropped.
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    void setBackend(Backend backend) { m_backend = std::move(backend); }
    const LoopClock& clock() const { return m_clock; }

    // Posting from any thread goes through this port; once closed, posts are dropped.
    const MessagePortRef& port() const { return m_port; }
    // Delivers the oldest posted message; false when none is waiting.
    bool deliverPosted();
    // Waits up to timeout (real time) for a posted message to be waiting.
    bool waitForPosted(std::chrono::milliseconds timeout);

    // Starting a running timer starts its period again, from now.
    void startTimer(unsigned timerId, int periodMs);
    void killTimer(unsigned timerId);
    std::optional<int> timerPeriod(unsigned timerId) const;
    struct Due {
        unsigned timerId;
        std::chrono::milliseconds at;
    };
    // The timer that falls due first (of two at the same time, the lower id); none when none runs.
    std::optional<Due> nextDue() const;
    // The timer falls due now: its next due time moves on by its period (from now, when it is a
    // whole period late), then the window hears WM_TIMER, unless the run has ended. A handler may
    // restart or kill the timer. Returns whether the timer was running.
    bool fire(unsigned timerId);
    // On a script's clock: the clock moves on to the timer's due time (when that is later), and
    // the timer fires.
    bool fireWhenDue(unsigned timerId, ScriptClock& clock);
    // On a script's clock: lets the time pass, firing each timer that falls due meanwhile at its
    // due time, in order, with settle after each; then the clock stands at the end of it.
    void letTimePass(ScriptClock& clock, std::chrono::milliseconds duration,
                     const std::function<void()>& settle);

    // Runs until quit; returns the result given to quit.
    int run();
    // Ends the run (or the run to come) with the result; later calls change nothing.
    void quit(int result);
    bool hasQuit() const { return m_quit; }
    int result() const { return m_result; }

private:
    struct Timer {
        int periodMs;
        std::chrono::milliseconds due;
    };

    void timersChanged() const;

    const LoopClock& m_clock;
    Deliver m_deliver;
    Backend m_backend;
    MessagePortRef m_port;

    mutable std::mutex m_postedMutex;
    std::condition_variable m_postedArrived;
    std::deque<Message> m_posted;

    std::map<unsigned, Timer> m_timers;

    bool m_quit = false;
    int m_result = 0;
};

} // namespace ui
