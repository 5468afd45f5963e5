// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "support/BackgroundProcess.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::BackgroundProcess;
using testing_support::PrivateSessionBus;
using testing_support::TempDirectory;

constexpr const char* kPlayerctl = "/usr/bin/playerctl";

// The real program offscreen on the silent sink (real time), on a session bus of the test's own,
// with a list of two songs as its argument, which it starts playing at once.
class DesktopMediaKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(kPlayerctl, X_OK), 0)
            << kPlayerctl << " is missing: install the Debian package playerctl";
        ASSERT_FALSE(bus.address().empty());
        constexpr int kRate = 8000;
        for (const char* name : {"haru.wav", "natsu.wav"})
            ASSERT_TRUE(mediagen::writeWav(lists.file(name), mediagen::sweep(60.0, kRate, 300, 600),
                                           kRate));
        list = lists.write("list.uta", testing_support::record(1, "haru.wav", 60) +
                                           testing_support::record(2, "natsu.wav", 60));
    }

    std::vector<std::string> programEnvironment(const std::string& busAddress) const {
        return {"QT_QPA_PLATFORM=offscreen", "SORVANTI_AUDIO_SINK=silent",
                "SORVANTI_VOLUME=software", "XDG_STATE_HOME=" + state.path().string(),
                "DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    }

    // playerctl's one line of answer for the player, or nothing within its deadline.
    std::optional<std::string> playerctl(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {kPlayerctl, "--player=sorvanti"});
        BackgroundProcess run(arguments, {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
        return run.readLine(5s);
    }

    bool eventuallySays(std::vector<std::string> arguments, const std::string& expected) {
        return testing_support::waitUntil(30s, [&] { return playerctl(arguments) == expected; });
    }

    PrivateSessionBus bus;
    TempDirectory lists;
    TempDirectory state;
    std::string list;
};

TEST_F(DesktopMediaKeysTest, PlayerctlDrivesTheRunningProgram) {
    BackgroundProcess program({SORVANTI_PROGRAM, list}, programEnvironment(bus.address()));
    ASSERT_TRUE(eventuallySays({"status"}, "Playing")) << "the program never played on the bus";
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "haru.wav");
    EXPECT_EQ(playerctl({"metadata", "mpris:length"}), "60000000");

    ASSERT_EQ(playerctl({"next"}), std::nullopt); // playerctl says nothing when it succeeds
    EXPECT_TRUE(eventuallySays({"metadata", "xesam:title"}, "natsu.wav"));
    // playerctl quotes object paths.
    EXPECT_EQ(playerctl({"metadata", "mpris:trackid"}), "'/org/example/Sorvanti/Song/2'");

    // An absolute position is SetPosition on the current track: the seek trackbar moves there.
    playerctl({"position", "30"});
    EXPECT_TRUE(testing_support::waitUntil(30s, [&] {
        auto position = playerctl({"position"});
        return position && std::stod(*position) >= 30.0 && std::stod(*position) < 40.0;
    }));

    playerctl({"pause"});
    EXPECT_TRUE(eventuallySays({"status"}, "Paused"));
    playerctl({"play-pause"});
    EXPECT_TRUE(eventuallySays({"status"}, "Playing"));

    playerctl({"previous"});
    EXPECT_TRUE(eventuallySays({"metadata", "xesam:title"}, "haru.wav"));
    EXPECT_TRUE(program.running());
}

// Without a session bus the player runs as ever, and says once why the media keys do not reach it:
// a bus named that is not there, and no bus named at all (where the D-Bus library would start one
// of its own through X11, which no media control would listen to).
TEST_F(DesktopMediaKeysTest, WithoutASessionBusTheProgramSaysSoOnceAndRuns) {
    TempDirectory emptyRuntime;
    auto absent = programEnvironment("unix:path=" + (state.path() / "no-bus").string());
    auto unnamed = programEnvironment("");
    unnamed.back() = "DBUS_SESSION_BUS_ADDRESS";
    unnamed.push_back("XDG_RUNTIME_DIR=" + emptyRuntime.path().string());
    unnamed.push_back("DISPLAY");
    struct Case {
        std::vector<std::string> environment;
        std::string reason;
    };
    for (const auto& [environment, reason] :
         {Case{absent, "no-bus"}, Case{unnamed, "no session bus (DBUS_SESSION_BUS_ADDRESS"}}) {
        SCOPED_TRACE(environment.back());
        // Standard error joins standard output, where the test reads it.
        BackgroundProcess program(
            {"/bin/sh", "-c", "exec \"$0\" \"$1\" 2>&1", SORVANTI_PROGRAM, list}, environment);
        // Told once the window has shown; a second telling would come right after the first.
        int told = 0;
        auto readFor = [&](std::chrono::milliseconds duration, bool stopAtFirst) {
            auto until = std::chrono::steady_clock::now() + duration;
            while (std::chrono::steady_clock::now() < until && !(stopAtFirst && told > 0)) {
                auto line = program.readLine(200ms);
                if (line && line->find("no media keys") != std::string::npos) {
                    ++told;
                    EXPECT_EQ(line->rfind("sorvanti: no media keys (MPRIS): ", 0), 0u) << *line;
                    EXPECT_NE(line->find(reason), std::string::npos) << *line;
                }
            }
        };
        readFor(20s, true);
        readFor(1s, false);
        EXPECT_EQ(told, 1);
        EXPECT_TRUE(program.running());
    }
}

} // namespace
