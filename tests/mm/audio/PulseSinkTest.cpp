// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/PulseSink.h"

#include "MediaGenerator.h"
#include "mm/OutputVolume.h"
#include "mm/audio/SinkFactory.h"
#include "mm/mci/MciInterpreter.h"
#include "support/BackgroundProcess.h"
#include "support/PrivatePulseServer.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace mm::audio;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 44100;
// The longest a pause or a change of volume may take to be heard, on the device's clock.
constexpr std::int64_t kFiftyMs = kRate / 20;
// The server starts a stream by rewinding the sink into what it has already rendered; the monitor
// has handed that on by then, so a few frames at a start may be heard differently from what the
// recording shows.
constexpr std::int64_t kStartSlack = kRate / 500; // 2 ms
constexpr const char* kSink = "exact";

// One private server for the suite, and this process pointed at it and its exact sink.
class OnThePrivateServer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<testing_support::PrivatePulseServer>();
        for (const std::string& entry : server->environment()) {
            const auto equals = entry.find('=');
            variables.push_back(std::make_unique<testing_support::ScopedEnvironmentVariable>(
                entry.substr(0, equals), entry.substr(equals + 1)));
        }
        // A sink of floats at the songs' rate, which hands on every sample as it was written.
        if (server->ready() &&
            server->pactl({"load-module", "module-null-sink", std::string("sink_name=") + kSink,
                           "format=float32le", "rate=44100", "channels=2"}))
            variables.push_back(
                std::make_unique<testing_support::ScopedEnvironmentVariable>("PULSE_SINK", kSink));
    }
    static void TearDownTestSuite() {
        variables.clear();
        server.reset();
    }
    void SetUp() override { ASSERT_TRUE(server->ready()); }

    static std::unique_ptr<testing_support::PrivatePulseServer> server;
    static std::vector<std::unique_ptr<testing_support::ScopedEnvironmentVariable>> variables;
};
std::unique_ptr<testing_support::PrivatePulseServer> OnThePrivateServer::server;
std::vector<std::unique_ptr<testing_support::ScopedEnvironmentVariable>>
    OnThePrivateServer::variables;

// What the null sink plays, recorded from its monitor as the server hands it on: the device's
// own output, on the device's own clock.
class Recording {
public:
    explicit Recording(const testing_support::PrivatePulseServer& pulse, std::string path)
        : m_path(std::move(path)),
          m_process({"sh", "-c",
                     "exec parec --device=" + std::string(kSink) +
                         ".monitor --format=float32le --rate=44100 --channels=2 --raw "
                         "--latency-msec=500 > '" +
                         m_path + "'"},
                    pulse.environment()) {
        // Recording once the sink's silence arrives, before anything plays.
        EXPECT_TRUE(testing_support::waitUntil(10s, [&] { return frames() > 0; }));
    }
    std::int64_t frames() const {
        std::error_code error;
        const auto size = std::filesystem::file_size(m_path, error);
        return error ? 0 : static_cast<std::int64_t>(size / (2 * sizeof(float)));
    }
    // Stops once a little more than everything played so far has arrived; the index of every
    // frame heard (-1 for silence), from the first song's frame kStartSlack on, past what a
    // stream's start may have blurred.
    std::vector<std::int64_t> finish() {
        const std::int64_t until = frames() + 3 * kRate / 2;
        EXPECT_TRUE(testing_support::waitUntil(10s, [&] { return frames() >= until; }));
        m_process.stop();
        std::ifstream in(m_path, std::ios::binary);
        std::vector<float> samples(static_cast<std::size_t>(2 * frames()));
        in.read(reinterpret_cast<char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * sizeof(float)));
        std::vector<std::int64_t> indices;
        for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
            const auto index = mediagen::frameIndexOf(samples[at], samples[at + 1]);
            if (index == kStartSlack || !indices.empty())
                indices.push_back(index);
        }
        return indices;
    }

private:
    std::string m_path;
    testing_support::BackgroundProcess m_process;
};

struct Player {
    testing_support::TempDirectory folder;
    testing_support::PostedMessages posted;
    mm::mci::MciInterpreter mci{std::make_unique<PulseSink>()};

    std::string song(const std::string& name, std::int64_t frames) {
        mediagen::writeIndexWav(folder.file(name), frames, kRate);
        return folder.file(name);
    }
    mm::MciError send(const std::string& command) {
        return mci.sendString(command, posted.window());
    }
    std::int64_t devicePosition() { return mci.engine().sink().framesPlayed(); }
    // Waits (within a deadline) until the device has reached `frame`.
    bool reach(std::int64_t frame) {
        return testing_support::waitUntil(10s, [&] { return devicePosition() >= frame; });
    }
};

// The first index at or after `from` where `pick` holds, or the size.
template <typename Pick>
std::size_t findFrom(const std::vector<std::int64_t>& indices, std::size_t from, Pick pick) {
    return static_cast<std::size_t>(
        std::find_if(indices.begin() + static_cast<std::ptrdiff_t>(from), indices.end(), pick) -
        indices.begin());
}

// Whether heard[from, to) are one run of frames, each the one after the last.
testing::AssertionResult continuous(const std::vector<std::int64_t>& heard, std::size_t from,
                                    std::size_t to) {
    if (from >= to)
        return testing::AssertionFailure() << "nothing heard in " << from << ".." << to;
    for (std::size_t at = from + 1; at < to; ++at)
        if (heard[at] != heard[at - 1] + 1)
            return testing::AssertionFailure()
                   << "at " << at << ": " << heard[at] << " after " << heard[at - 1];
    return testing::AssertionSuccess();
}

// A pause while the server holds a long queue: the sound stops within 50 ms of the frame the
// device was at when it was asked, the frames the server had and did not play come back, and the
// song resumed goes on from the first frame not heard to its end: none lost, none twice.
TEST_F(OnThePrivateServer, PauseStopsTheSoundAndResumeGoesOnFromTheFirstFrameNotHeard) {
    Player player;
    ASSERT_EQ(player.mci.engine().outputStatus().rfind("sound server", 0), 0u)
        << player.mci.engine().outputStatus();
    const std::int64_t length = kRate;
    ASSERT_EQ(player.send("open \"" + player.song("song.wav", length) + "\" alias Song"), 0u);
    Recording recording(*server, player.folder.file("heard.raw"));
    ASSERT_EQ(player.send("play Song notify"), 0u);
    ASSERT_TRUE(player.reach(kRate / 4));
    const std::int64_t askedAt = player.devicePosition();
    ASSERT_EQ(player.send("pause Song"), 0u);
    const std::int64_t pausedAt = player.devicePosition();
    std::this_thread::sleep_for(200ms); // silence on the recording
    ASSERT_EQ(player.send("resume Song"), 0u);
    auto messages = player.posted.waitFor(10s);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1u); // completed

    const auto heard = recording.finish();
    ASSERT_FALSE(heard.empty());
    const std::size_t silence = findFrom(heard, 0, [](std::int64_t index) { return index < 0; });
    const std::size_t again =
        findFrom(heard, silence, [](std::int64_t index) { return index >= 0; });
    const std::size_t end = findFrom(heard, again, [](std::int64_t index) { return index < 0; });
    ASSERT_LT(again, heard.size());
    EXPECT_TRUE(continuous(heard, 0, silence));
    const std::int64_t lastBeforePause = heard[silence - 1];
    EXPECT_LE(lastBeforePause, askedAt + kFiftyMs) << "asked at " << askedAt;
    EXPECT_GE(lastBeforePause + kStartSlack, askedAt) << "asked at " << askedAt;
    // The position shown while paused is the frame the sound stopped at.
    EXPECT_NEAR(pausedAt, lastBeforePause + 1, kStartSlack);
    // The frames the server held went back to the song, which goes on from the first frame not
    // heard (not from where rendering had got to) to its last.
    EXPECT_NEAR(heard[again], lastBeforePause + 1, kStartSlack);
    EXPECT_TRUE(continuous(heard, again, end));
    EXPECT_EQ(heard[end - 1], length - 1);
}

// A change of volume is heard within 50 ms of the frame the device was at, though the server
// held a long queue rendered at the old volume; the song goes on under it, no frame lost.
TEST_F(OnThePrivateServer, VolumeChangeIsHeardWithinFiftyMilliseconds) {
    struct FullVolumeAfterwards {
        ~FullVolumeAfterwards() { mm::setOutputVolume(mm::kFullVolume); }
    } restore;
    Player player;
    const std::int64_t length = kRate;
    ASSERT_EQ(player.send("open \"" + player.song("song.wav", length) + "\" alias Song"), 0u);
    Recording recording(*server, player.folder.file("heard.raw"));
    ASSERT_EQ(player.send("play Song notify"), 0u);
    ASSERT_TRUE(player.reach(kRate / 4));
    const std::int64_t mutedAt = player.devicePosition();
    mm::setOutputVolume(0);
    ASSERT_TRUE(player.reach(kRate / 2));
    const std::int64_t restoredAt = player.devicePosition();
    mm::setOutputVolume(mm::kFullVolume);
    ASSERT_EQ(player.posted.waitFor(10s).size(), 1u);

    const auto heard = recording.finish();
    ASSERT_FALSE(heard.empty());
    const std::size_t muted = findFrom(heard, 0, [](std::int64_t index) { return index < 0; });
    const std::size_t back = findFrom(heard, muted, [](std::int64_t index) { return index >= 0; });
    const std::size_t end = findFrom(heard, back, [](std::int64_t index) { return index < 0; });
    ASSERT_LT(back, heard.size());
    EXPECT_TRUE(continuous(heard, 0, muted));
    EXPECT_TRUE(continuous(heard, back, end));
    EXPECT_LE(heard[muted - 1] + 1, mutedAt + kFiftyMs) << "muted at " << mutedAt;
    EXPECT_LE(heard[back], restoredAt + kFiftyMs) << "restored at " << restoredAt;
    // The song ran on under the silence, frame for frame.
    EXPECT_EQ(heard[back] - heard[muted - 1], static_cast<std::int64_t>(back - (muted - 1)));
    EXPECT_EQ(heard[end - 1], length - 1);
}

// A song started when the previous one's completion arrives follows its last frame with not one
// frame of silence, though the server reads well ahead of the device.
TEST_F(OnThePrivateServer, NextSongFollowsTheLastFrameWithNoSilence) {
    Player player;
    const std::int64_t first = kRate / 2 + 77; // not a whole number of render blocks
    const std::int64_t second = kRate / 4;
    ASSERT_EQ(player.send("open \"" + player.song("a.wav", first) + "\" alias A"), 0u);
    ASSERT_EQ(player.send("open \"" + player.song("b.wav", second) + "\" alias B"), 0u);
    Recording recording(*server, player.folder.file("heard.raw"));
    ASSERT_EQ(player.send("play A notify"), 0u);
    ASSERT_EQ(player.posted.waitFor(10s).size(), 1u);
    ASSERT_EQ(player.send("play B notify"), 0u);
    ASSERT_EQ(player.posted.waitFor(10s).size(), 1u);

    const auto heard = recording.finish();
    const auto last = std::find(heard.begin(), heard.end(), first - 1);
    ASSERT_NE(last, heard.end());
    const auto joint = static_cast<std::size_t>(last - heard.begin()) + 1;
    EXPECT_TRUE(continuous(heard, 0, joint));
    ASSERT_GE(heard.size(), joint + static_cast<std::size_t>(second));
    for (std::int64_t at = 0; at < second; ++at)
        ASSERT_EQ(heard[joint + static_cast<std::size_t>(at)], at) << at;
}

// Where a server answers, the automatic choice is the server; where none does, SDL, with the
// reason on the sound log.
TEST_F(OnThePrivateServer, AutomaticChoiceFallsBackToSdlWhereNoServerAnswers) {
    struct Row {
        bool serverAnswers;
        const char* describedAs;
        bool logged;
    };
    for (const Row& row : {Row{true, "sound server", false}, Row{false, "SDL", true}}) {
        std::optional<testing_support::ScopedEnvironmentVariable> elsewhere;
        if (!row.serverAnswers)
            elsewhere.emplace("PULSE_SERVER", "unix:/nonexistent/sorvanti-no-server");
        testing::internal::CaptureStderr();
        auto sink = createSink(SinkKind::Automatic);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sink->describe().rfind(row.describedAs, 0), 0u) << sink->describe();
        EXPECT_EQ(said.find("no sound server answers") != std::string::npos, row.logged) << said;
    }
}

// A server that takes the connection and never answers counts as none within the connection's
// time limit, so that the sound card is used in its place without a wait of libpulse's own 30 s.
TEST(PulseSinkConnection, AServerThatNeverAnswersCountsAsNone) {
    testing_support::TempDirectory directory;
    const std::string socketPath = (directory.path() / "native").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    testing_support::ScopedEnvironmentVariable server("PULSE_SERVER", "unix:" + socketPath);

    auto attempt = std::async(std::launch::async, [] {
        PulseSink sink;
        std::string error;
        const bool connected = sink.connect(error);
        return std::make_pair(connected, error);
    });
    ASSERT_EQ(attempt.wait_for(20s), std::future_status::ready)
        << "the connection waited on a server that never answers";
    const auto [connected, error] = attempt.get();
    EXPECT_FALSE(connected);
    EXPECT_NE(error.find("no sound server answers"), std::string::npos) << error;
    ::close(listener);
}

} // namespace
