#include "mm/audio/PacedRenderer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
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
    void write(const float*, std::size_t frames) override {
        written += static_cast<std::int64_t>(frames);
    }
    bool canSleep() const override { return true; }
    void setAsleep(bool value) override { asleep = value; }

    std::atomic<std::int64_t> written{0};
    std::atomic<bool> asleep{false};
};

bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Nothing plays: the device sleeps and the renderer neither renders nor wakes; a play wakes both
// at once; stopping does not wait for a play.
TEST(IdleRenderer, SleepsUntilSomethingPlays) {
    CountingSource source;
    SleepingDevice device;
    PacedRenderer renderer(source, device, PacedRenderer::Timing{});
    renderer.start();
    ASSERT_TRUE(waitUntil([&] { return device.asleep.load(); }));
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

    const auto before = std::chrono::steady_clock::now();
    renderer.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s);
}

} // namespace
