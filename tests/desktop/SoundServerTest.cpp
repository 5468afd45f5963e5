// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop program on a sound server: a private PulseAudio server with a null sink stands in
// for the desktop's, with ALSA's default device going through its plugin (libasound2-plugins) as
// on a PulseAudio or PipeWire desktop.

#include "MediaGenerator.h"
#include "desktop/DesktopProgram.h"
#include "desktop/DesktopServices.h"
#include "dialog/app/PlayerApp.h"
#include "mm/MultimediaServices.h"
#include "mm/OutputVolume.h"
#include "mm/SoundStatus.h"
#include "mm/SoundStreamIdentity.h"
#include "mm/volume/VolumeStateFile.h"
#include "res/Resources.h"
#include "support/PrivatePulseServer.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/qt/QtHarness.h"
#include "ui/Dialog.h"
#include "ui/Message.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace qt_testing;
using testing_support::ScopedEnvironmentVariable;

namespace {

// Sets each "NAME=value" for the life of the object.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::vector<std::string>& entries) {
        for (const auto& entry : entries) {
            auto equals = entry.find('=');
            m_set.push_back(std::make_unique<ScopedEnvironmentVariable>(entry.substr(0, equals),
                                                                        entry.substr(equals + 1)));
        }
    }

private:
    std::vector<std::unique_ptr<ScopedEnvironmentVariable>> m_set;
};

// The properties pactl lists for the sink input this program made, or "" while there is none.
std::string ourSinkInput(const testing_support::PrivatePulseServer& pulse) {
    auto listing = pulse.pactl({"list", "sink-inputs"});
    if (!listing)
        return {};
    // One block per sink input, each starting with "Sink Input #N".
    std::size_t at = 0;
    while ((at = listing->find("Sink Input #", at)) != std::string::npos) {
        auto next = listing->find("Sink Input #", at + 1);
        auto block = listing->substr(at, next == std::string::npos ? next : next - at);
        if (block.find("application.process.id = \"" + std::to_string(::getpid()) + "\"") !=
            std::string::npos)
            return block;
        at = next;
    }
    return {};
}

// In the child: runs the checks, writes their failures on stderr, which the test shows, and ends
// with 1 when there were any.
template <typename Checks>
[[noreturn]] void runAndReport(Checks checks) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        checks(); // everything it started has ended when it returns
    }
    int failures = 0;
    for (int index = 0; index < results.size(); ++index) {
        const auto& result = results.GetTestPartResult(index);
        if (!result.failed())
            continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "",
                     result.line_number(), result.message());
    }
    std::_Exit(failures == 0 ? 0 : 1);
}

// Runs `checks` in a process of its own: ALSA reads its configuration (which sends the default
// device to the sound server's plugin only while a server runs) once per process, and SDL and
// libpulse take the environment when they start.
template <typename Checks>
void inAProcessOfItsOwn(Checks checks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runAndReport(checks), testing::ExitedWithCode(0), "");
}

// `sinkName` is SORVANTI_AUDIO_SINK's value: nothing for the program's own choice (its sink on
// the server), or "sdl".
void streamOnThePrivateServer(const char* sinkName) {
    testing_support::PrivatePulseServer pulse;
    ASSERT_TRUE(pulse.ready());
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    ScopedEnvironment onThePrivateServer(pulse.environment());
    ScopedEnvironmentVariable sink("SORVANTI_AUDIO_SINK",
                                   sinkName ? std::optional<std::string>(sinkName) : std::nullopt);
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "pulseaudio");
    ScopedEnvironmentVariable chosen("SORVANTI_VOLUME", std::nullopt);
    ScopedEnvironmentVariable properties("PULSE_PROP", std::nullopt);
    ScopedEnvironmentVariable state("XDG_STATE_HOME", directory.path().string());
    // As the desktop program does before its threads start.
    mm::presentToSoundServer();
    ASSERT_TRUE(
        mediagen::writeWav(directory.file("haru.wav"), mediagen::sweep(8, 44100, 300, 600), 44100));
    directory.write("uta.uta", testing_support::record(1, "haru.wav", 8));
    auto serverVolume = pulse.pactl({"get-sink-volume", pulse.kSink});
    ASSERT_TRUE(serverVolume);

    QtHarness harness;
    auto services = desktop::installDesktopServices(harness.windows());
    // ALSA's default device is the server's plugin: the volume is our own, chosen by itself.
    EXPECT_EQ(mm::volumeStatus(),
              "volume: this program's own stream (ALSA's default device is a sound server)");
    services->startSound();
    std::string stream;
    std::uint32_t lowered = 0;
    std::optional<std::string> serverVolumeWhileLowered;
    harness.runPlayer(
        {
            [](QtHarness::Host& host, ObservedPlayer&) {
                qobject_cast<QPushButton*>(host.controlWidget(res::IDC_DEFAULT_LIST))->click();
                qobject_cast<QPushButton*>(host.controlWidget(res::IDC_PLAY))->click();
            },
            [&](QtHarness::Host&, ObservedPlayer&) {
                waitUntil([&] { return !(stream = ourSinkInput(pulse)).empty(); },
                          std::chrono::seconds(10));
            },
            [&](QtHarness::Host& host, ObservedPlayer&) {
                // The L slider to its left end: its paint writes the volume.
                QTest::keyClick(host.controlWidget(res::IDC_LEFT_VOLUME), Qt::Key_Home);
                waitUntil([] { return (mm::outputVolume() & 0xFFFFu) == 0; });
                lowered = mm::outputVolume();
                serverVolumeWhileLowered = pulse.pactl({"get-sink-volume", pulse.kSink});
            },
            // "Quit with the start-up balance" puts the start-up volume back.
            [](QtHarness::Host& host, ObservedPlayer&) {
                qobject_cast<QPushButton*>(host.controlWidget(res::IDC_QUIT_RESTORE_BALANCE))
                    ->click();
            },
        },
        std::chrono::seconds(30));
    EXPECT_FALSE(harness.timedOut);
    ASSERT_FALSE(stream.empty()) << "no sink input of this process on the private server";
    // Where the server answers, the program's own choice is its sink on the server.
    EXPECT_TRUE(mm::soundStatus().starts_with(sinkName ? "SDL audio" : "sound server"))
        << mm::soundStatus();
    for (const char* property : {"application.name = \"Sorvanti\"", "media.name = \"Sorvanti\"",
                                 "media.role = \"music\"", "application.icon_name = \"sorvanti\""})
        EXPECT_NE(stream.find(property), std::string::npos) << property << " in\n" << stream;
    // Our own output took the slider, the server's sink did not move, then or after the quit.
    EXPECT_EQ(lowered, 0xFFFF0000u);
    EXPECT_EQ(serverVolumeWhileLowered, serverVolume);
    EXPECT_EQ(pulse.pactl({"get-sink-volume", pulse.kSink}), serverVolume);
    // The quit put the start-up volume (full: no volume kept yet) back on our own stream.
    std::uint32_t kept = 0;
    EXPECT_EQ(mm::volume::readVolumeState(directory.path() / "sorvanti" / "volume", kept),
              mm::volume::StateRead::Read);
    EXPECT_EQ(kept, mm::kFullVolume);
}

TEST(SoundServer, OurStreamIsNamedAndTheSlidersMoveItNotTheServersVolume) {
    for (const char* sinkName : {static_cast<const char*>(nullptr), "sdl"}) {
        SCOPED_TRACE(sinkName ? sinkName : "the program's own choice");
        inAProcessOfItsOwn([sinkName] { streamOnThePrivateServer(sinkName); });
    }
}

void userPropertiesOnThePrivateServer(const char* sinkName) {
    testing_support::PrivatePulseServer pulse;
    ASSERT_TRUE(pulse.ready());
    ScopedEnvironment onThePrivateServer(pulse.environment());
    ScopedEnvironmentVariable sink("SORVANTI_AUDIO_SINK",
                                   sinkName ? std::optional<std::string>(sinkName) : std::nullopt);
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "pulseaudio");
    ScopedEnvironmentVariable properties("PULSE_PROP", "media.role=game");
    ScopedEnvironmentVariable volume("SORVANTI_VOLUME", "software");
    testing_support::TempDirectory directory;
    ScopedEnvironmentVariable state("XDG_STATE_HOME", directory.path().string());

    QtHarness harness;
    auto services = desktop::installDesktopServices(harness.windows());
    services->startSound();
    std::string stream;
    harness.runPlayer({[&](QtHarness::Host&, ObservedPlayer&) {
        waitUntil([&] { return !(stream = ourSinkInput(pulse)).empty(); },
                  std::chrono::seconds(10));
    }});
    EXPECT_NE(stream.find("media.role = \"game\""), std::string::npos) << stream;
    EXPECT_EQ(stream.find("application.icon_name"), std::string::npos) << stream;
}

TEST(SoundServer, PropertiesTheUserSetAreKept) {
    for (const char* sinkName : {static_cast<const char*>(nullptr), "sdl"}) {
        SCOPED_TRACE(sinkName ? sinkName : "the program's own choice");
        inAProcessOfItsOwn([sinkName] { userPropertiesOnThePrivateServer(sinkName); });
    }
}

// The desktop entry names the program's icon and its name for Wayland and the desktop's sound
// and media controls; the sound server's properties are in place before any thread starts.
TEST(SoundServer, TheProgramNamesItsDesktopEntryAndItsStreamsProperties) {
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    ScopedEnvironmentVariable platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnvironmentVariable sink("SORVANTI_AUDIO_SINK", "fast");
    ScopedEnvironmentVariable volume("SORVANTI_VOLUME", "software");
    ScopedEnvironmentVariable state("XDG_STATE_HOME", directory.path().string());
    ScopedEnvironmentVariable properties("PULSE_PROP", std::nullopt);
    QString desktopFile;
    std::string pulseProperties;
    desktop::RunOptions options;
    options.applicationReady = [&](QApplication& application) {
        desktopFile = QGuiApplication::desktopFileName();
        if (const char* set = std::getenv("PULSE_PROP"))
            pulseProperties = set;
        auto* poll = new QTimer(&application);
        QObject::connect(poll, &QTimer::timeout, [] {
            if (theApp.m_pMainWnd)
                theApp.m_pMainWnd->postMessage({ui::WM_CLOSE});
        });
        poll->start(50);
    };
    char name[] = "sorvanti";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(desktop::runDesktopProgram(1, argv, options), 0);
    EXPECT_EQ(desktopFile.toStdString(), "sorvanti");
    EXPECT_EQ(pulseProperties, "media.role=music application.icon_name=sorvanti");
}

} // namespace
