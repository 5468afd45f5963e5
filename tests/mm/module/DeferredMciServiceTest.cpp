// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/DeferredMciService.h"

#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"
#include "mm/audio/SinkFactory.h"
#include "mm/fake/RecordingMci.h"
#include "mm/mci/MciInterpreter.h"
#include "res/Resources.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/headless/DialogHarness.h"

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
using Clock = std::chrono::steady_clock;

constexpr auto kDeadline = std::chrono::seconds(20);
// The open deadline of these tests, and how long "at once" may take on a busy machine. A command
// that waited for the held loader would take kDeadline, which both stay far below.
constexpr auto kOpenDeadline = std::chrono::milliseconds(200);
constexpr auto kPromptly = std::chrono::seconds(5);

// A recording MCI that says when it is destroyed, wherever that happens.
class MadeMci final : public mm::fake::RecordingMci {
public:
    explicit MadeMci(std::function<void()> destroyed) : m_destroyed(std::move(destroyed)) {}
    ~MadeMci() override { m_destroyed(); }

private:
    std::function<void()> m_destroyed;
};

// The real service's stand-in: a recording MCI, made on whatever thread calls the factory, which
// can be held until the test lets it go. Loading fails when `failure` is set. Its destructor lets
// the loader go and waits until the factory has returned and what it made is gone, so that a
// loader thread left running never outlives it.
class Loader {
public:
    ~Loader() {
        release();
        std::unique_lock lock(m_mutex);
        EXPECT_TRUE(m_changed.wait_for(lock, kDeadline, [this] {
            return m_returned == m_calls && m_destroyed == m_made;
        })) << "the loader thread is still running";
    }

    mm::DeferredMciService::Factory factory() {
        return [this](std::string& error) -> std::unique_ptr<mm::MciService> {
            std::unique_lock lock(m_mutex);
            ++m_calls;
            m_thread = std::this_thread::get_id();
            m_changed.notify_all();
            auto made = make(lock, error);
            ++m_returned;
            m_changed.notify_all();
            return made;
        };
    }

    bool waitUntilCalled() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kDeadline, [this] { return m_calls > 0; });
    }
    bool waitUntilServiceDestroyed() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kDeadline, [this] { return m_destroyed > 0; });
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
    std::unique_ptr<mm::MciService> make(std::unique_lock<std::mutex>& lock, std::string& error) {
        // A test that forgets to let go fails on the commands' answers, not by hanging.
        if (!m_changed.wait_for(lock, kDeadline, [this] { return m_released; })) {
            error = "the test never let the loader go";
            return nullptr;
        }
        if (!failure.empty()) {
            error = failure;
            return nullptr;
        }
        auto made = std::make_unique<MadeMci>([this] {
            std::lock_guard destroyedLock(m_mutex);
            ++m_destroyed;
            m_changed.notify_all();
        });
        ++m_made;
        service = made.get();
        return made;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
    int m_returned = 0;
    int m_made = 0;
    int m_destroyed = 0;
    bool m_released = false;
    std::thread::id m_thread;
};

// Runs `action` and says how long it took.
template <typename Action>
Clock::duration timed(Action&& action) {
    auto start = Clock::now();
    action();
    return Clock::now() - start;
}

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

// Nothing has started the load when the first commands come: a stop needs no service (nothing can
// be open) and starts nothing; the open starts the load and waits for it, and the commands after
// it reach the service.
TEST(DeferredMciService, AnOpenStartsTheLoadAndWaitsForItWhileOtherCommandsDoNot) {
    Loader loader;
    std::ostringstream diagnostics;
    mm::DeferredMciService mci(loader.factory(), diagnostics);
    EXPECT_EQ(mci.sendString("stop  WaveFile", nullptr), mm::MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(loader.calls(), 0);

    std::thread letGo([&] {
        if (loader.waitUntilCalled())
            loader.release();
    });
    std::vector<mm::MciError> results;
    for (const char* command : {"open b.mp3 alias WaveFile", "close WaveFile"})
        results.push_back(mci.sendString(command, nullptr));
    letGo.join();

    ASSERT_NE(loader.service, nullptr);
    EXPECT_NE(loader.thread(), std::this_thread::get_id());
    EXPECT_THAT(loader.service->commands(),
                ElementsAre("open b.mp3 alias WaveFile", "close WaveFile"));
    EXPECT_THAT(results, ElementsAre(mm::MCIERR_FILE_NOT_FOUND, 0u));
    EXPECT_EQ(loader.calls(), 1);
    EXPECT_EQ(diagnostics.str(), "");
}

// While the load is under way, a command other than an open gets at once what the command
// interpreter answers with no device open: the same number, and the same notification.
TEST(DeferredMciService, CommandsOtherThanAnOpenAnswerAtOnceAsTheInterpreterDoesWithNothingOpen) {
    struct Case {
        const char* command;
        mm::MciError expected;
    };
    const Case cases[] = {
        {"stop  WaveFile", mm::MCIERR_INVALID_DEVICE_NAME},
        {"close WaveFile", mm::MCIERR_INVALID_DEVICE_NAME},
        {"play WaveFile notify", mm::MCIERR_INVALID_DEVICE_NAME},
        {"pause WaveFile", mm::MCIERR_INVALID_DEVICE_NAME},
        {"resume WaveFile", mm::MCIERR_INVALID_DEVICE_NAME},
        {"seek WaveFile to 1500", mm::MCIERR_INVALID_DEVICE_NAME},
        {"status WaveFile position", mm::MCIERR_INVALID_DEVICE_NAME},
        {"set WaveFile time format milliseconds", mm::MCIERR_INVALID_DEVICE_NAME},
        {"play all", mm::MCIERR_INVALID_DEVICE_NAME},
        {"close all", 0},
        {"stop all", 0},
        {"CLOSE ALL notify", 0},
        {"\tstop  \"all\"  NOTIFY", 0},
        {"", mm::MCIERR_MISSING_COMMAND_STRING},
        {"  \t ", mm::MCIERR_MISSING_COMMAND_STRING},
        {"rewind WaveFile", mm::MCIERR_UNRECOGNIZED_COMMAND},
        {"\"stop\" WaveFile", mm::MCIERR_UNRECOGNIZED_COMMAND},
        {"stop", mm::MCIERR_MISSING_DEVICE_NAME},
        {"close \"\"", mm::MCIERR_MISSING_DEVICE_NAME},
        {"play \"Wave File", mm::MCIERR_NO_CLOSING_QUOTE},
        {"open \"a.wav", mm::MCIERR_NO_CLOSING_QUOTE},
    };
    Loader loader;
    std::ostringstream diagnostics;
    mm::DeferredMciService deferred(loader.factory(), diagnostics, kOpenDeadline);
    deferred.startLoading();
    ASSERT_TRUE(loader.waitUntilCalled());
    mm::mci::MciInterpreter interpreter(mm::audio::createSink(mm::audio::SinkKind::Silent));

    for (const auto& row : cases) {
        std::vector<ui::Message> fromDeferred;
        std::vector<ui::Message> fromInterpreter;
        auto deferredWindow = std::make_shared<ui::MessagePort>(
            [&](const ui::Message& message) { fromDeferred.push_back(message); });
        auto interpreterWindow = std::make_shared<ui::MessagePort>(
            [&](const ui::Message& message) { fromInterpreter.push_back(message); });
        mm::MciError answer = 0;
        auto took = timed([&] { answer = deferred.sendString(row.command, deferredWindow); });
        EXPECT_LT(took, kPromptly) << row.command;
        EXPECT_EQ(answer, row.expected) << row.command;
        EXPECT_EQ(interpreter.sendString(row.command, interpreterWindow), row.expected)
            << row.command;
        EXPECT_EQ(fromDeferred, fromInterpreter) << row.command;
    }
    EXPECT_EQ(interpreter.openDevices(), 0u);
    loader.release();
    mm::setSoundStatus("");
}

// A load that hangs holds an open up for the deadline and no longer, with one line to say why;
// the opens after it fail at once instead of freezing the window once per song, until the load
// ends after all and the service takes the opens again.
TEST(DeferredMciService, AnOpenWaitsNoLongerThanTheDeadlineForALoadThatHangs) {
    Loader loader;
    std::ostringstream diagnostics;
    mm::DeferredMciService mci(loader.factory(), diagnostics, kOpenDeadline);
    mci.startLoading();
    ASSERT_TRUE(loader.waitUntilCalled());
    const std::string line =
        "sound: the sound output has not started after 200 ms; no song can play until it does\n";

    mm::MciError answer = 0;
    auto took = timed([&] { answer = mci.sendString("open a.wav alias WaveFile", nullptr); });
    EXPECT_EQ(answer, mm::MCIERR_CANNOT_LOAD_DRIVER);
    EXPECT_GE(took, kOpenDeadline);
    EXPECT_LT(took, kOpenDeadline + kPromptly);
    EXPECT_EQ(diagnostics.str(), line);

    took = timed([&] { answer = mci.sendString("open b.wav alias WaveFile", nullptr); });
    EXPECT_EQ(answer, mm::MCIERR_CANNOT_LOAD_DRIVER);
    EXPECT_LT(took, kOpenDeadline);
    EXPECT_EQ(mci.sendString("close WaveFile", nullptr), mm::MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(diagnostics.str(), line);
    EXPECT_EQ(loader.service, nullptr);

    loader.release();
    auto until = Clock::now() + kDeadline;
    do {
        answer = mci.sendString("open a.wav alias WaveFile", nullptr);
    } while (answer == mm::MCIERR_CANNOT_LOAD_DRIVER && Clock::now() < until &&
             (std::this_thread::sleep_for(std::chrono::milliseconds(10)), true));
    EXPECT_EQ(answer, mm::MCIERR_FILE_NOT_FOUND);
    ASSERT_NE(loader.service, nullptr);
    EXPECT_THAT(loader.service->commands(), ElementsAre("open a.wav alias WaveFile"));
    EXPECT_EQ(diagnostics.str(), line);
}

// The exit does not wait for a load that hangs. The loader, once let go, throws away what it
// made on its own thread and leaves the service it belonged to (and its stream) alone.
TEST(DeferredMciService, TheDestructorReturnsWhileTheLoadStillHangs) {
    Loader loader;
    Clock::duration took{};
    {
        auto diagnostics = std::make_unique<std::ostringstream>();
        auto mci =
            std::make_unique<mm::DeferredMciService>(loader.factory(), *diagnostics, kOpenDeadline);
        mci->startLoading();
        ASSERT_TRUE(loader.waitUntilCalled());
        EXPECT_EQ(mci->sendString("stop  WaveFile", nullptr), mm::MCIERR_INVALID_DEVICE_NAME);
        EXPECT_EQ(mci->sendString("close WaveFile", nullptr), mm::MCIERR_INVALID_DEVICE_NAME);
        took = timed([&] { mci.reset(); });
        diagnostics.reset();
    }
    EXPECT_LT(took, kPromptly);
    EXPECT_EQ(loader.service, nullptr); // still held
    loader.release();
    EXPECT_TRUE(loader.waitUntilServiceDestroyed());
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

TEST(DeferredMciService, NothingIsLoadedWhenNothingAsksForAnOpen) {
    Loader loader;
    std::ostringstream diagnostics;
    {
        mm::DeferredMciService mci(loader.factory(), diagnostics);
        // The dialog's own stop-and-close pair as the window ends.
        mci.sendString("stop  WaveFile", nullptr);
        mci.sendString("close WaveFile", nullptr);
    }
    EXPECT_EQ(loader.calls(), 0);
    EXPECT_EQ(diagnostics.str(), "");
}

// With no sound at all, or sound that never starts, the player still loads lists, tells that a
// song cannot be opened, and ends as the user asks.
struct NoSound {
    const char* name;
    bool loadHangs;
    std::vector<mm::MciError> results;
    const char* diagnostics;
};

void PrintTo(const NoSound& noSound, std::ostream* out) {
    *out << noSound.name;
}

class ThePlayerWithoutSound : public ::testing::TestWithParam<NoSound> {};

TEST_P(ThePlayerWithoutSound, KeepsWorkingAndEnds) {
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    directory.write("uta.uta", testing_support::record(1, "haru.wav", 30) +
                                   testing_support::record(2, "yoru.mid", 40));
    directory.write("haru.wav", "");

    Loader loader;
    if (!GetParam().loadHangs) {
        loader.failure = "no sound module";
        loader.release();
    }
    std::ostringstream diagnostics;
    testing_support::DialogHarness harness;
    std::optional<mm::fake::RecordingMci> recorded;
    Clock::duration took{};
    {
        mm::DeferredMciService deferred(loader.factory(), diagnostics, kOpenDeadline);
        recorded.emplace(&harness.log, &deferred);
        services::ScopedServices installed(harness.servicesWithMci(*recorded));

        int result =
            harness.runPlayer({[&](Host& host, CPlayerDialog&) {
                                   host.click(res::IDC_DEFAULT_LIST);
                                   EXPECT_EQ(host.control(res::IDC_SONG_LIST).lines.size(), 2u);
                                   took = timed([&] { host.click(res::IDC_PLAY); });
                               },
                               [&](Host& host, CPlayerDialog&) {
                                   ASSERT_EQ(harness.windows.boxes().size(), 1u);
                                   EXPECT_EQ(harness.windows.boxes()[0].request.text,
                                             "Waveファイルが開けません。ENSO 関数より");
                                   host.press(ui::headless::Key::Escape);
                               }});
        EXPECT_EQ(result, ui::IDCANCEL);
    }
    EXPECT_LT(took, kOpenDeadline + kPromptly);
    // PLAY stops and closes the song before it, then opens its own, which fails; the failure
    // pauses, and the end of the dialog stops and closes.
    EXPECT_THAT(recorded->commands(),
                ElementsAre("stop  WaveFile", "close WaveFile",
                            "open haru.wav type waveaudio alias WaveFile", "pause WaveFile",
                            "stop  WaveFile", "close WaveFile"));
    std::vector<mm::MciError> results;
    for (const auto& call : recorded->calls())
        results.push_back(call.result);
    EXPECT_EQ(results, GetParam().results);
    EXPECT_EQ(diagnostics.str(), GetParam().diagnostics);
    mm::setSoundStatus("");
}

INSTANTIATE_TEST_SUITE_P(
    DeferredMciService, ThePlayerWithoutSound,
    // Before the first open nothing is loading, so no device can be open. Once the load has
    // failed, every command fails as it did; while it hangs, only the open does.
    ::testing::Values(NoSound{"WhenTheServiceCannotBeMade",
                              false,
                              {263, 263, 266, 266, 266, 266},
                              "sound: no sound module; no song can play\n"},
                      NoSound{"WhileTheLoadHangs",
                              true,
                              {263, 263, 266, 263, 263, 263},
                              "sound: the sound output has not started after 200 ms; no song "
                              "can play until it does\n"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace

namespace {

// The songs of a list loaded before the service is made reach it as soon as it is made (the last
// list told only), without starting the load; after that they go straight through.
TEST(DeferredMciService, SongsToldBeforeTheLoadReachTheServiceOnceMade) {
    Loader loader;
    std::ostringstream diagnostics;
    mm::DeferredMciService mci(loader.factory(), diagnostics);
    mci.expectSongs({"old.mid"});
    mci.expectSongs({"a.mp3", "b.mid"});
    EXPECT_EQ(loader.calls(), 0);
    mci.startLoading();
    ASSERT_TRUE(loader.waitUntilCalled());
    loader.release();
    EXPECT_EQ(mci.sendString("open a.wav alias WaveFile", nullptr), mm::MCIERR_FILE_NOT_FOUND);
    ASSERT_NE(loader.service, nullptr);
    EXPECT_THAT(loader.service->expectedSongs(), ElementsAre("a.mp3", "b.mid"));
    mci.expectSongs({"c.wav"});
    EXPECT_THAT(loader.service->expectedSongs(), ElementsAre("c.wav"));
}

} // namespace
