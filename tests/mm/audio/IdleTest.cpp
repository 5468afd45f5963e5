// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/audio/PacedRenderer.h"
#include "mm/audio/SdlSink.h"
#include "mm/mci/MciInterpreter.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace mm::audio;
using namespace std::chrono_literals;

namespace {

// A source that plays when told to, and counts how often the renderer comes to it.
class CountingSource : public RenderSource {
public:
    Rendered render(float* stereo, std::size_t frames) override {
        ++renders;
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return {frames, false};
    }
    void markPlayed(std::int64_t) override {}
    bool waitForSound(std::chrono::steady_clock::time_point until) override {
        ++waits;
        std::unique_lock lock(m_mutex);
        m_changed.wait_until(lock, until, [&] { return playing.load() || m_interrupted; });
        m_interrupted = false;
        return playing.load();
    }
    bool isPlaying() const override { return playing.load(); }
    void interruptWait() override {
        {
            std::lock_guard lock(m_mutex);
            m_interrupted = true;
        }
        m_changed.notify_all();
    }
    void setPlaying(bool value) {
        {
            std::lock_guard lock(m_mutex);
            playing = value;
        }
        m_changed.notify_all();
    }

    std::atomic<bool> playing{false};
    std::atomic<int> renders{0};
    std::atomic<int> waits{0};

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_interrupted = false;
};

// A device that takes every frame at once, and can be put to sleep.
class SleepingDevice : public PacedRenderer::Device {
public:
    std::int64_t framesConsumed() override { return written.load(); }
    std::int64_t framesTaken() const override { return written.load(); }
    void write(const float*, std::size_t frames) override {
        written += static_cast<std::int64_t>(frames);
    }
    bool canSleep() const override { return true; }
    void setAsleep(bool value) override {
        if (value && waitsOf)
            waitsWhenFallingAsleep = waitsOf->load();
        asleep = value;
        if (!value)
            released = false;
    }
    void release() override { released = true; }

    std::atomic<std::int64_t> written{0};
    std::atomic<bool> asleep{false};
    std::atomic<bool> released{false};
    // The source's count of waits, read as the device is put to sleep: the renderer's one wait
    // for a play comes just after.
    const std::atomic<int>* waitsOf = nullptr;
    std::atomic<int> waitsWhenFallingAsleep{-1};
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds within = 2000ms) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Nothing plays: the device sleeps (and is let go after a while) and the renderer neither renders
// nor wakes; a play wakes both at once; stopping does not wait for a play.
TEST(IdleRenderer, SleepsUntilSomethingPlays) {
    CountingSource source;
    SleepingDevice device;
    device.waitsOf = &source.waits;
    PacedRenderer renderer(source, device, PacedRenderer::Timing{});
    renderer.start();
    // Asleep, and in its wait for a play.
    ASSERT_TRUE(waitUntil([&] {
        return device.asleep.load() &&
               source.waits.load() == device.waitsWhenFallingAsleep.load() + 1;
    }));
    const int renders = source.renders.load();
    const int waits = source.waits.load();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(source.renders.load(), renders);
    EXPECT_EQ(source.waits.load(), waits);
    EXPECT_TRUE(device.asleep.load());

    source.setPlaying(true);
    ASSERT_TRUE(
        waitUntil([&] { return !device.asleep.load() && source.renders.load() > renders; }));
    source.setPlaying(false);
    ASSERT_TRUE(waitUntil([&] { return device.asleep.load(); }));
    EXPECT_FALSE(device.released.load());
    // A longer silence lets go of the device; the next play takes it again.
    ASSERT_TRUE(waitUntil([&] { return device.released.load(); }, 5000ms));
    source.setPlaying(true);
    ASSERT_TRUE(waitUntil([&] { return !device.asleep.load() && !device.released.load(); }));
    source.setPlaying(false);
    ASSERT_TRUE(waitUntil([&] { return device.asleep.load(); }));

    const auto before = std::chrono::steady_clock::now();
    renderer.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

// Through SDL (its dummy driver): a song after the device has been let go opens it again, plays
// and completes.
TEST(IdleRenderer, SdlDevicePlaysAgainAfterBeingLetGo) {
    testing_support::ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "dummy");
    testing_support::TempDirectory folder;
    testing_support::PostedMessages posted;
    mediagen::writeWav(folder.file("song.wav"), mediagen::sweep(0.2, 44100, 300, 600), 44100);
    mm::mci::MciInterpreter mci(std::make_unique<SdlSink>());
    if (mci.engine().outputStatus().find("SDL") == std::string::npos)
        GTEST_SKIP() << mci.engine().outputStatus();
    ASSERT_EQ(
        mci.sendString("open \"" + folder.file("song.wav") + "\" alias Song", posted.window()), 0u);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(mci.sendString("play Song from 0 notify", posted.window()), 0u);
        auto messages = posted.waitFor(3000ms);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].wParam, 1u);
        if (round == 0)
            std::this_thread::sleep_for(2500ms); // past the time the device is let go
    }
}

} // namespace
