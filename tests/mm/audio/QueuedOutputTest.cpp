// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/OutputVolume.h"
#include "mm/audio/PacedRenderer.h"
#include "mm/audio/SdlSink.h"
#include "mm/mci/MciInterpreter.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace mm::audio;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;

// A sound card whose clock is the test: it takes frames only when told to, from the queue the
// renderer keeps filled (with the sink's usual long queue), applies the volume as they go out, as
// a real sink's device thread does, and keeps every frame it took. Its count of frames taken is
// the device's clock on which pause and volume changes are measured.
class HandDrivenSink : public AudioSink, private PacedRenderer::Device {
public:
    int rate() const override { return kRate; }
    bool start(RenderSource& source, std::string&) override {
        m_source = &source;
        PacedRenderer::Device& device = *this;
        m_renderer = std::make_unique<PacedRenderer>(source, device, PacedRenderer::Timing{});
        m_renderer->start();
        return true;
    }
    void stop() override {
        if (m_renderer)
            m_renderer->stop();
    }
    std::string describe() const override { return "by hand"; }
    bool queuesAhead() const override { return true; }
    std::int64_t framesPlayed() const override { return framesTaken(); }
    void dropQueued(QueueCut& cut) override { m_renderer->dropQueued(cut); }

    // Test thread: once `frames` frames are queued (within a deadline), the device takes them.
    bool takeQueued(std::size_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (queued() < static_cast<std::int64_t>(frames)) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        take(frames);
        return true;
    }
    // Test thread: the device takes `frames` frames, silence where nothing is queued.
    void take(std::size_t frames) {
        std::lock_guard lock(m_mutex);
        const std::int64_t from = m_taken.load();
        const auto available = static_cast<std::int64_t>(m_queue.size() / 2) - from;
        const auto real = static_cast<std::size_t>(
            std::clamp<std::int64_t>(available, 0, static_cast<std::int64_t>(frames)));
        std::vector<float> out(2 * frames, 0.0f);
        std::copy(m_queue.begin() + 2 * from,
                  m_queue.begin() + 2 * (from + static_cast<std::int64_t>(real)), out.begin());
        m_source->applyOutputGain(out.data(), real);
        heard.insert(heard.end(), out.begin(), out.end());
        m_taken += static_cast<std::int64_t>(real);
    }
    std::int64_t queued() {
        std::lock_guard lock(m_mutex);
        return static_cast<std::int64_t>(m_queue.size() / 2) - m_taken.load();
    }
    // The index of every frame heard (-1 for silence).
    std::vector<std::int64_t> heardIndices() const {
        std::vector<std::int64_t> indices(heard.size() / 2);
        for (std::size_t at = 0; at < indices.size(); ++at)
            indices[at] = mediagen::frameIndexOf(heard[2 * at], heard[2 * at + 1]);
        return indices;
    }

    std::vector<float> heard;

private:
    std::int64_t framesConsumed() override { return m_taken.load(); }
    std::int64_t framesTaken() const override { return m_taken.load(); }
    void write(const float* stereo, std::size_t frames) override {
        std::lock_guard lock(m_mutex);
        m_queue.insert(m_queue.end(), stereo, stereo + 2 * frames);
    }
    void lockOutput() override { m_mutex.lock(); }
    void unlockOutput() override { m_mutex.unlock(); }
    void discardFrom(std::int64_t frame, std::vector<float>& dropped) override {
        const auto from = 2 * static_cast<std::size_t>(std::max(frame, m_taken.load()));
        dropped.assign(m_queue.begin() + static_cast<std::ptrdiff_t>(from), m_queue.end());
        m_queue.resize(from);
    }
    // Like a sound card's stream: nothing is taken while nothing is queued.
    bool canSleep() const override { return true; }

    RenderSource* m_source = nullptr;
    std::unique_ptr<PacedRenderer> m_renderer;
    std::mutex m_mutex;
    std::vector<float> m_queue; // every frame written, from the first; dropped frames cut off
    std::atomic<std::int64_t> m_taken{0};
};

struct QueuedOutput : testing::Test {
    QueuedOutput() : mci(makeSink()) {}
    std::unique_ptr<AudioSink> makeSink() {
        auto made = std::make_unique<HandDrivenSink>();
        sink = made.get();
        return made;
    }
    std::string song(const std::string& name, std::int64_t frames) {
        mediagen::writeIndexWav(folder.file(name), frames, kRate);
        return folder.file(name);
    }
    mm::MciError send(const std::string& command) {
        return mci.sendString(command, posted.window());
    }
    std::string status(const std::string& command) {
        std::string returned;
        EXPECT_EQ(mci.sendString(command, returned, nullptr), 0u) << command;
        return returned;
    }
    // Takes `frames` frames in the chunks a sound card asks for.
    void takeQueued(std::int64_t frames) {
        for (std::int64_t done = 0; done < frames;) {
            const auto chunk = std::min<std::int64_t>(2048, frames - done);
            ASSERT_TRUE(sink->takeQueued(static_cast<std::size_t>(chunk))) << "at " << done;
            done += chunk;
        }
    }

    testing_support::TempDirectory folder;
    testing_support::PostedMessages posted;
    HandDrivenSink* sink = nullptr;
    mm::mci::MciInterpreter mci;
};

// With the long queue full, a pause silences the very next frame the device takes, `status
// position` says where the device is (not where rendering is), and resume goes on from the frame
// after the last one heard: no frame lost, none twice.
TEST_F(QueuedOutput, PauseSilencesTheNextFrameAndResumeGoesOnFromIt) {
    ASSERT_EQ(send("open \"" + song("song.wav", 2 * kRate) + "\" type waveaudio alias Song"), 0u);
    ASSERT_EQ(send("play Song"), 0u);
    takeQueued(8192);
    EXPECT_EQ(status("status Song position"), "185"); // 8192 frames
    ASSERT_EQ(send("pause Song"), 0u);
    EXPECT_EQ(status("status Song position"), "185");
    const std::size_t heardBeforePause = sink->heard.size() / 2;
    sink->take(4096);
    ASSERT_EQ(send("resume Song"), 0u);
    takeQueued(8192);

    auto indices = sink->heardIndices();
    ASSERT_EQ(indices.size(), heardBeforePause + 4096 + 8192);
    for (std::size_t at = 0; at < heardBeforePause; ++at)
        ASSERT_EQ(indices[at], static_cast<std::int64_t>(at)) << at;
    // Not one frame of the song after the pause: a latency of 0 frames on the device's clock.
    for (std::size_t at = heardBeforePause; at < heardBeforePause + 4096; ++at)
        ASSERT_EQ(indices[at], -1) << at;
    for (std::size_t at = 0; at < 8192; ++at)
        ASSERT_EQ(indices[heardBeforePause + 4096 + at], static_cast<std::int64_t>(8192 + at))
            << at;
}

// A change of volume applies from the very next frame the device takes, though a long queue was
// rendered before it; muting loses no frame of the song.
TEST_F(QueuedOutput, VolumeChangesFromTheNextFrameTaken) {
    struct FullVolumeAfterwards {
        ~FullVolumeAfterwards() { mm::setOutputVolume(mm::kFullVolume); }
    } restore;
    ASSERT_EQ(send("open \"" + song("song.wav", 2 * kRate) + "\" type waveaudio alias Song"), 0u);
    ASSERT_EQ(send("play Song"), 0u);
    takeQueued(4096);
    mm::setOutputVolume(0);
    takeQueued(4096);
    mm::setOutputVolume(mm::kFullVolume);
    takeQueued(4096);

    ASSERT_EQ(sink->heard.size(), 2u * 3 * 4096);
    auto indices = sink->heardIndices();
    for (std::size_t at = 0; at < 4096; ++at)
        ASSERT_EQ(indices[at], static_cast<std::int64_t>(at)) << at;
    for (std::size_t at = 2 * 4096; at < 2 * 2 * 4096; ++at)
        ASSERT_EQ(sink->heard[at], 0.0f) << at / 2;
    for (std::size_t at = 2 * 4096; at < 3 * 4096; ++at)
        ASSERT_EQ(indices[at], static_cast<std::int64_t>(at)) << at;
}

// A song started when the previous one's completion arrives follows its last frame with no
// silence, though the long queue ran ahead; the completion comes once the device is within the
// renderer's lead of that last frame, and the engine places the end at that exact frame.
TEST_F(QueuedOutput, NextSongFollowsTheLastFrameWithNoSilence) {
    const std::int64_t first = 22050 + 77; // not a whole number of render blocks
    const std::int64_t second = 13000;
    ASSERT_EQ(send("open \"" + song("a.wav", first) + "\" type waveaudio alias A"), 0u);
    ASSERT_EQ(send("open \"" + song("b.wav", second) + "\" type waveaudio alias B"), 0u);
    ASSERT_EQ(send("play A notify"), 0u);
    const auto lead = static_cast<std::int64_t>(PacedRenderer::Timing{}.completionLead);
    takeQueued(first - lead);
    auto messages = posted.waitFor(5000ms);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1u);
    ASSERT_EQ(send("play B"), 0u);
    takeQueued(lead + second);

    auto counters = mci.engine().counters();
    EXPECT_EQ(counters.lastSongEnd, first);
    EXPECT_EQ(counters.lastVoiceStart, first);
    auto indices = sink->heardIndices();
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(first + second));
    for (std::int64_t at = 0; at < first + second; ++at)
        ASSERT_EQ(indices[static_cast<std::size_t>(at)], at < first ? at : at - first) << at;
}

// A stop while another song plays drops only what follows the stopped one's first queued frame;
// the song still playing goes back to that point and nothing of it is lost or heard twice.
TEST_F(QueuedOutput, StopOfOneSongKeepsAnotherPlayingWhole) {
    ASSERT_EQ(send("open \"" + song("a.wav", 2 * kRate) + "\" type waveaudio alias A"), 0u);
    ASSERT_EQ(send("open \"" + song("b.wav", 2 * kRate) + "\" type waveaudio alias B"), 0u);
    ASSERT_EQ(send("play A"), 0u);
    takeQueued(4096);
    ASSERT_EQ(send("stop A"), 0u);                // nothing else plays: the device runs dry
    EXPECT_EQ(status("status A position"), "92"); // 4096 frames
    ASSERT_EQ(send("play B"), 0u);
    takeQueued(4096);
    ASSERT_EQ(send("play A"), 0u); // the two mixed from here
    takeQueued(2048);
    ASSERT_EQ(send("stop A"), 0u);
    takeQueued(4096);
    EXPECT_EQ(status("status B position"), "232"); // 4096 + 2048 + 4096 frames

    auto indices = sink->heardIndices();
    ASSERT_EQ(indices.size(), 4096u + 4096 + 2048 + 4096);
    // B alone from its first frame after the mixed part, exactly where the mixed part left it.
    for (std::size_t at = 0; at < 4096; ++at)
        ASSERT_EQ(indices[4096 + 4096 + 2048 + at], static_cast<std::int64_t>(4096 + 2048 + at))
            << at;
}

// Through SDL (its dummy driver, whose thread takes frames in real time): a pause while the song
// is queued far ahead drops the queue under SDL's own callback, and the song, resumed, plays to
// its end from where it was and completes there.
TEST(QueuedOutputOnSdl, PausedAndResumedSongPlaysToItsEnd) {
    testing_support::ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "dummy");
    testing_support::TempDirectory folder;
    testing_support::PostedMessages posted;
    mediagen::writeIndexWav(folder.file("song.wav"), 2 * kRate, kRate);
    mm::mci::MciInterpreter mci(std::make_unique<SdlSink>());
    if (mci.engine().outputStatus().find("SDL") == std::string::npos)
        GTEST_SKIP() << mci.engine().outputStatus();
    auto position = [&] {
        std::string returned;
        EXPECT_EQ(mci.sendString("status Song position", returned, nullptr), 0u);
        return std::stoll(returned);
    };
    ASSERT_EQ(
        mci.sendString("open \"" + folder.file("song.wav") + "\" alias Song", posted.window()), 0u);
    ASSERT_EQ(mci.sendString("play Song notify", posted.window()), 0u);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (position() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(mci.sendString("pause Song", posted.window()), 0u);
    const auto paused = position();
    EXPECT_GT(paused, 0);
    EXPECT_LT(paused, 2000);
    std::this_thread::sleep_for(100ms); // SDL's thread goes on taking (silence)
    EXPECT_EQ(position(), paused);
    EXPECT_TRUE(posted.take().empty());
    ASSERT_EQ(mci.sendString("resume Song", posted.window()), 0u);
    auto messages = posted.waitFor(5000ms);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(position(), 2000);
}

} // namespace
