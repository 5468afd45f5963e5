// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "support/BackgroundProcess.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing_support::BackgroundProcess;
using testing_support::PrivateSessionBus;
using testing_support::TempDirectory;

constexpr const char* kPlayerctl = "/usr/bin/playerctl";

// One player per session: the real program offscreen on the silent sink, on a session bus of the
// test's own, playing first.uta; then a second start of the program with another list.
class DesktopOnePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(kPlayerctl, X_OK), 0)
            << kPlayerctl << " is missing: install the Debian package playerctl";
        ASSERT_FALSE(bus.address().empty());
        constexpr int kRate = 8000;
        for (const char* name : {"haru.wav", "natsu.wav"})
            ASSERT_TRUE(mediagen::writeWav(lists.file(name), mediagen::sweep(60.0, kRate, 300, 600),
                                           kRate));
        first = lists.write("first.uta", testing_support::record(1, "haru.wav", 60));
        // A folder and a list named in CP932 (曲/リスト.uta), as copied from a Windows disk.
        fs::create_directory(lists.path() / kFolder);
        lists.write(std::string(kFolder) + "/" + kOther,
                    testing_support::record(1, "natsu.wav", 60));
        fs::copy_file(lists.path() / "natsu.wav", lists.path() / kFolder / "natsu.wav");
    }

    std::vector<std::string> environment() const {
        return {"QT_QPA_PLATFORM=offscreen", "SORVANTI_AUDIO_SINK=silent",
                "SORVANTI_VOLUME=software", "XDG_STATE_HOME=" + state.path().string(),
                "DBUS_SESSION_BUS_ADDRESS=" + bus.address()};
    }

    // The second start, in the CP932 folder with the list's bare name; standard error joins
    // standard output.
    BackgroundProcess startSecond(const std::vector<std::string>& options) {
        std::vector<std::string> argv{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\" 2>&1",
                                      (lists.path() / kFolder).string(), SORVANTI_PROGRAM};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(kOther);
        return BackgroundProcess(argv, environment());
    }

    std::optional<std::string> playerctl(std::vector<std::string> arguments,
                                         const std::string& player = "--player=sorvanti") {
        arguments.insert(arguments.begin(), {kPlayerctl, player});
        BackgroundProcess run(arguments, {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
        return run.readLine(5s);
    }

    bool titleBecomes(const std::string& title) {
        return testing_support::waitUntil(30s, [&] {
            return playerctl({"metadata", "xesam:title"}) == title;
        });
    }

    // The players on the bus, one name each.
    std::vector<std::string> players() {
        BackgroundProcess run({kPlayerctl, "--list-all"},
                              {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
        std::vector<std::string> names;
        while (auto line = run.readLine(5s))
            names.push_back(*line);
        std::sort(names.begin(), names.end());
        return names;
    }

    // The exit status of a program that should end by itself, or nothing while it runs on.
    static std::optional<int> exitStatus(BackgroundProcess& program) {
        if (!testing_support::waitUntil(40s, [&] { return !program.running(); }))
            return std::nullopt;
        int status = program.stop();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static constexpr const char* kFolder = "\x8b\xc8";                    // 曲
    static constexpr const char* kOther = "\x83\x8a\x83\x58\x83\x67.uta"; // リスト.uta

    PrivateSessionBus bus;
    TempDirectory lists;
    TempDirectory state;
    std::string first;
};

TEST_F(DesktopOnePlayerTest, ASecondStartHandsItsListToTheRunningPlayerAndEnds) {
    BackgroundProcess player({SORVANTI_PROGRAM, first}, environment());
    ASSERT_TRUE(titleBecomes("haru.wav")) << "the first program never played on the bus";

    auto second = startSecond({});
    EXPECT_EQ(exitStatus(second), 0) << "the second start did not end with status 0";
    // The first window took the list by its CP932 name and plays its first song.
    EXPECT_TRUE(titleBecomes("natsu.wav"));
    EXPECT_EQ(playerctl({"status"}), "Playing");
    EXPECT_TRUE(player.running());
    EXPECT_EQ(players(), std::vector<std::string>{"sorvanti"});
}

// While the running player cannot take a list (paused: "他の utaファイル" is disabled), the second
// start says so and ends with status 1, and the player keeps its list; --new-instance starts a
// player of its own beside it.
TEST_F(DesktopOnePlayerTest, ARefusedListOrNewInstanceLeavesTheRunningPlayersList) {
    BackgroundProcess player({SORVANTI_PROGRAM, first}, environment());
    ASSERT_TRUE(titleBecomes("haru.wav")) << "the first program never played on the bus";
    playerctl({"pause"});
    ASSERT_TRUE(testing_support::waitUntil(30s, [&] { return playerctl({"status"}) == "Paused"; }));

    auto refused = startSecond({});
    std::string said;
    while (auto line = refused.readLine(40s))
        said += *line + "\n";
    EXPECT_NE(said.find(std::string(kOther) + ": the running player did not take it"),
              std::string::npos)
        << said;
    EXPECT_EQ(exitStatus(refused), 1);
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "haru.wav");

    auto own = startSecond({"--new-instance"});
    ASSERT_TRUE(testing_support::waitUntil(30s, [&] { return players().size() == 2; }))
        << "no second player came up";
    auto names = players();
    EXPECT_EQ(names.at(0), "sorvanti");
    EXPECT_EQ(names.at(1).rfind("sorvanti.instance", 0), 0u) << names.at(1);
    EXPECT_TRUE(own.running());
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}, "--player=" + names.at(1)), "natsu.wav");
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "haru.wav");
}

} // namespace
