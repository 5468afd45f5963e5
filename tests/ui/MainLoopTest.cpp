// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainLoop.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ui;
using std::chrono::milliseconds;

// Runs the main loop without a real window. Timers are checked against a script's clock, so their
// times are exact, while posts come from real threads through the loop's port. The run tests
// replace the backend's callbacks, and their wait callback is where the test makes things happen.
// ScriptedLoop ties the clock, the loop and the record of deliveries together.
constexpr unsigned kPosted = 0x03B9; // a message another thread posts, as the sound's completion

// A loop on a script's clock that writes down what it delivers, as "timer N @T" or "post N".
struct ScriptedLoop {
    // The clock, the record and the callback stand before the loop because the loop's constructor
    // and its handler refer to them. Members are destroyed in reverse, so the loop goes first.
    ScriptClock clock;
    std::vector<std::string> heard;
    std::function<void(const Message&)> onHeard;
    // The handler holds this, so a ScriptedLoop must stay where it was built and not be copied or
    // moved.
    MainLoop loop{clock, [this](const Message& message) {
                      if (message.id == WM_TIMER)
                          heard.push_back("timer " + std::to_string(message.wParam) + " @" +
                                          std::to_string(clock.now().count()));
                      else
                          heard.push_back("post " + std::to_string(message.wParam));
                      if (onHeard)
                          onHeard(message);
                  }};
};

TEST(MainLoopTimers, FallDueInTheOrderOfTheirTimesTheLowerIdFirstAtTheSameTime) {
    ScriptedLoop script;
    script.loop.startTimer(3, 40);
    script.loop.startTimer(2, 30);
    script.loop.startTimer(1, 60);
    // Timer 2 ticks at 30, 60, 90 and 120, timer 3 at 40, 80 and 120, timer 1 at 60 and 120. All
    // three meet at 120 and go by id, although they were started as 3, 2, 1.
    script.loop.letTimePass(script.clock, milliseconds(125), {});
    EXPECT_EQ(script.heard,
              (std::vector<std::string>{"timer 2 @30", "timer 3 @40", "timer 1 @60", "timer 2 @60",
                                        "timer 3 @80", "timer 2 @90", "timer 1 @120",
                                        "timer 2 @120", "timer 3 @120"}));
    EXPECT_EQ(script.clock.now(), milliseconds(125)) << "the clock stands at the end of the time";
}

TEST(MainLoopTimers, AHandlerMayStartItsTimerAgainOrStopIt) {
    ScriptedLoop script;
    // A restart counts from the tick it is made in: 10 + 100 gives 110, then 210, and 310 lies
    // beyond the 300 that pass. Timer 2 is stopped in its first tick.
    script.onHeard = [&](const Message& message) {
        if (message.wParam == 1)
            script.loop.startTimer(1, 100); // from its first tick on, every 100 ms
        else
            script.loop.killTimer(2);
    };
    script.loop.startTimer(1, 10);
    script.loop.startTimer(2, 15);
    script.loop.letTimePass(script.clock, milliseconds(300), {});
    EXPECT_EQ(script.heard, (std::vector<std::string>{"timer 1 @10", "timer 2 @15", "timer 1 @110",
                                                      "timer 1 @210"}));
    EXPECT_EQ(script.loop.timerPeriod(1), 100);
    EXPECT_FALSE(script.loop.timerPeriod(2));
}

TEST(MainLoopTimers, ATimerFiredLateByMoreThanItsPeriodSkipsTheTicksItMissed) {
    ScriptedLoop script;
    script.loop.startTimer(1, 10);
    // The timer was due at 10. Fired at 95 it is next due at 95 + 10 = 105, so the ticks from 20
    // to 90 are not made up for.
    script.clock.set(milliseconds(95)); // the thread was held up
    ASSERT_TRUE(script.loop.fire(1));
    EXPECT_EQ(script.loop.nextDue()->at, milliseconds(105));
    ASSERT_TRUE(script.loop.fire(1)); // early, by a clock that has not moved: due a period on
    EXPECT_EQ(script.loop.nextDue()->at, milliseconds(115));
}

TEST(MainLoopTimers, AfterTheQuitTheyMoveOnButNothingIsDelivered) {
    ScriptedLoop script;
    script.loop.startTimer(1, 10);
    script.loop.quit(0);
    // The timer still counts as running, so the call returns true, but the handler is not called
    // and nothing is written down.
    EXPECT_TRUE(script.loop.fireWhenDue(1, script.clock));
    EXPECT_TRUE(script.heard.empty());
    EXPECT_FALSE(script.loop.fire(2)) << "a timer that does not run";
}

TEST(MainLoopPosts, FromManyThreadsEachThreadsArriveInItsOrderAndAllArrive) {
    ScriptedLoop script;
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> posters;
    // The thread number is captured by value because the loop goes on changing its variable while
    // the posters run.
    for (int thread = 0; thread < kThreads; ++thread)
        posters.emplace_back([&, thread] {
            // The number carries both the thread and its place: thread 2 at 5 posts 405, and 405 /
            // 200 and 405 % 200 give back 2 and 5.
            for (int at = 0; at < kEach; ++at)
                script.loop.port()->post({kPosted, static_cast<WParam>(thread * kEach + at), 0});
        });
    int delivered = 0;
    std::vector<int> lastOf(kThreads, -1);
    bool inOrder = true;
    script.onHeard = [&](const Message& message) {
        int thread = static_cast<int>(message.wParam) / kEach;
        int at = static_cast<int>(message.wParam) % kEach;
        // Since lastOf starts at -1, a thread's first post must be 0. A lost, repeated or swapped
        // post breaks the chain; how the threads mix with each other is left open.
        inOrder = inOrder && at == lastOf[thread] + 1;
        lastOf[thread] = at;
        ++delivered;
    };
    // The handler does the counting, so it does not matter how many messages one call delivers.
    // The wait has a limit so that a lost post fails the test and does not hang it.
    while (delivered < kThreads * kEach) {
        if (!script.loop.deliverPosted()) {
            ASSERT_TRUE(script.loop.waitForPosted(std::chrono::seconds(10))) << delivered;
        }
    }
    for (auto& poster : posters)
        poster.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(script.loop.deliverPosted());
}

TEST(MainLoopPosts, ThePortOutlivesTheLoopAndDropsWhatComesAfter) {
    MessagePortRef kept;
    int told = 0;
    {
        // The inner block ends the loop's life while kept still holds its port. The count told
        // grows only when the backend hears of a post, so it must stay at 1 afterwards.
        ScriptedLoop script;
        MainLoop::Backend backend;
        backend.posted = [&] { ++told; };
        script.loop.setBackend(std::move(backend));
        kept = script.loop.port();
        kept->post({kPosted, 1, 0});
        EXPECT_EQ(told, 1);
    }
    kept->post({kPosted, 2, 0});
    std::thread([&] { kept->post({kPosted, 3, 0}); }).join();
    EXPECT_EQ(told, 1);
}

TEST(MainLoopRun, AQuitBeforeTheRunEndsItAtOnceWithTheFirstResult) {
    ScriptedLoop script;
    int waits = 0;
    int starts = 0;
    MainLoop::Backend backend;
    backend.starting = [&] { ++starts; };
    backend.wait = [&] { ++waits; };
    script.loop.setBackend(std::move(backend));
    // The first quit settles the result, so 8 is ignored, and the run returns before it calls the
    // backend's starting or wait.
    script.loop.quit(7);
    script.loop.quit(8);
    EXPECT_EQ(script.loop.run(), 7);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(starts, 0);
}

// A box over the window runs its own loop inside one of the window's handlers: its quit ends only
// its own run, and the window's run goes on until the window's quit.
TEST(MainLoopRun, NestedRunsEachEndWithTheirOwnQuit) {
    ScriptedLoop window;
    ScriptedLoop box;
    std::vector<std::string> steps;
    int boxWaits = 0;
    MainLoop::Backend boxBackend;
    boxBackend.wait = [&] {
        if (++boxWaits == 2)
            box.loop.quit(2);
    };
    box.loop.setBackend(std::move(boxBackend));
    int windowWaits = 0;
    int quits = 0;
    MainLoop::Backend windowBackend;
    // The window's first wait runs the whole box loop, which ends with 2 at its own second wait.
    // Only the window's second wait quits the window, so quitting is told once.
    windowBackend.wait = [&] {
        ++windowWaits;
        if (windowWaits == 1)
            steps.push_back("box " + std::to_string(box.loop.run()));
        else
            window.loop.quit(1);
    };
    windowBackend.quitting = [&] { ++quits; };
    window.loop.setBackend(std::move(windowBackend));
    EXPECT_EQ(window.loop.run(), 1);
    EXPECT_EQ(steps, std::vector<std::string>{"box 2"});
    EXPECT_EQ(windowWaits, 2);
    EXPECT_EQ(quits, 1);
}

} // namespace
