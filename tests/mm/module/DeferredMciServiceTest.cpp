#include "mm/DeferredMciService.h"

#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"
#include "mm/fake/RecordingMci.h"
#include "support/DialogHarness.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <chrono>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using ::testing::ElementsAre;
using testing_support::Host;

constexpr auto kDeadline = std::chrono::seconds(20);

// The real service's stand-in: a recording MCI, made on whatever thread calls the factory, which
// can be held until the test lets it go. Loading fails when `failure` is set.
class Loader {
public:
    mm::DeferredMciService::Factory factory() {
        return [this](std::string& error) -> std::unique_ptr<mm::MciService> {
            std::unique_lock lock(m_mutex);
            ++m_calls;
            m_thread = std::this_thread::get_id();
            m_changed.notify_all();
            // A test that forgets to let go fails on the commands' answers, not by hanging.
            if (!m_changed.wait_for(lock, kDeadline, [this] { return m_released; })) {
                error = "the test never let the loader go";
                return nullptr;
            }
            if (!failure.empty()) {
                error = failure;
                return nullptr;
            }
            auto made = std::make_unique<mm::fake::RecordingMci>();
            service = made.get();
            return made;
        };
    }

    bool waitUntilCalled() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kDeadline, [this] { return m_calls > 0; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::thread::id thread() {
        std::lock_guard lock(m_mutex);
        return m_thread;
    }

    std::string failure;
    mm::fake::RecordingMci* service = nullptr;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
    bool m_released = false;
    std::thread::id m_thread;
};

TEST(DeferredMciService, LoadsInTheBackgroundOnceAndForwardsWhenReady) {
    Loader loader;
    std::ostringstream diagnostics;
    mm::DeferredMciService mci(loader.factory(), diagnostics);
    mci.startLoading();
    // startLoading has returned while the loader is held: the load runs on a thread of its own.
    ASSERT_TRUE(loader.waitUntilCalled());
    EXPECT_NE(loader.thread(), std::this_thread::get_id());
    mci.startLoading();
    loader.release();

    auto window = std::make_shared<ui::MessagePort>([](const ui::Message&) {});
    EXPECT_EQ(mci.sendString("open a.wav alias WaveFile", nullptr), mm::MCIERR_FILE_NOT_FOUND);
    EXPECT_EQ(mci.sendString("play WaveFile notify", window), 0u);
    ASSERT_NE(loader.service, nullptr);
    EXPECT_THAT(loader.service->commands(),
                ElementsAre("open a.wav alias WaveFile", "play WaveFile notify"));
    EXPECT_EQ(loader.service->lastCallback(), window);
    EXPECT_EQ(loader.calls(), 1);
    EXPECT_EQ(diagnostics.str(), "");
}

// Nothing has started the load when the first command comes: that command starts it, and it and
// the ones after it wait for the service, then reach it in the order they were sent.
TEST(DeferredMciService, CommandsBeforeTheServiceIsReadyWaitAndRunInOrder) {
    Loader loader;
    std::ostringstream diagnostics;
    mm::DeferredMciService mci(loader.factory(), diagnostics);
    std::thread letGo([&] {
        if (loader.waitUntilCalled())
            loader.release();
    });
    std::vector<mm::MciError> results;
    for (const char* command : {"stop  WaveFile", "open b.mp3 alias WaveFile", "close WaveFile"})
        results.push_back(mci.sendString(command, nullptr));
    letGo.join();

    ASSERT_NE(loader.service, nullptr);
    EXPECT_NE(loader.thread(), std::this_thread::get_id());
    EXPECT_THAT(loader.service->commands(),
                ElementsAre("stop  WaveFile", "open b.mp3 alias WaveFile", "close WaveFile"));
    EXPECT_THAT(results, ElementsAre(0u, mm::MCIERR_FILE_NOT_FOUND, 0u));
    EXPECT_EQ(loader.calls(), 1);
}

TEST(DeferredMciService, AServiceThatCannotBeMadeFailsEveryCommandAndSaysSoOnce) {
    Loader loader;
    loader.failure = "cannot open sorvanti-sound.so";
    std::ostringstream diagnostics;
    {
        mm::DeferredMciService mci(loader.factory(), diagnostics);
        mci.startLoading();
        loader.release();
        for (const char* command : {"open a.wav alias WaveFile", "play WaveFile notify",
                                    "stop  WaveFile", "close WaveFile"})
            EXPECT_EQ(mci.sendString(command, nullptr), mm::MCIERR_CANNOT_LOAD_DRIVER) << command;
        EXPECT_EQ(loader.calls(), 1);
        // The about box tells the user why nothing plays.
        EXPECT_EQ(mm::soundStatus(), "no sound: cannot open sorvanti-sound.so");
    }
    EXPECT_EQ(diagnostics.str(), "sound: cannot open sorvanti-sound.so; no song can play\n");
    mm::setSoundStatus("");
}

TEST(DeferredMciService, NothingIsLoadedWhenNothingAsks) {
    Loader loader;
    std::ostringstream diagnostics;
    { mm::DeferredMciService mci(loader.factory(), diagnostics); }
    EXPECT_EQ(loader.calls(), 0);
}

// With no sound at all, the player still loads lists, tells that a song cannot be opened, and
// ends as the user asks.
TEST(DeferredMciService, ThePlayerKeepsWorkingWhenTheServiceCannotBeMade) {
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    directory.write("uta.uta", testing_support::record(1, "haru.wav", 30) +
                                   testing_support::record(2, "yoru.mid", 40));
    directory.write("haru.wav", "");

    Loader loader;
    loader.failure = "no sound module";
    loader.release();
    std::ostringstream diagnostics;
    testing_support::DialogHarness harness;
    mm::DeferredMciService deferred(loader.factory(), diagnostics);
    mm::fake::RecordingMci recorded(&harness.log, &deferred);
    mm::ScopedServices services(recorded, harness.volume);

    int result = harness.runPlayer({[&](Host& host, CPlayerDialog&) {
                                        host.click(1008);
                                        EXPECT_EQ(host.control(1009).lines.size(), 2u);
                                        host.click(1001);
                                    },
                                    [&](Host& host, CPlayerDialog&) {
                                        ASSERT_EQ(harness.windows.boxes().size(), 1u);
                                        EXPECT_EQ(harness.windows.boxes()[0].request.text,
                                                  "Waveファイルが開けません。ENSO 関数より");
                                        host.press(ui::headless::Key::Escape);
                                    }});
    EXPECT_EQ(result, ui::IDCANCEL);
    for (const auto& call : recorded.calls())
        EXPECT_EQ(call.result, mm::MCIERR_CANNOT_LOAD_DRIVER) << call.command;
    EXPECT_EQ(diagnostics.str(), "sound: no sound module; no song can play\n");
    mm::setSoundStatus("");
}

} // namespace
