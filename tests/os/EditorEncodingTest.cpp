// SPDX-License-Identifier: GPL-3.0-or-later
// A real editor told the encoding of a list written on Windows: what the user types is saved in
// the list's own CP932, and every other byte of the list stays as it was.
#include "os/EditorCommand.h"
#include "os/PosixProcessLauncher.h"
#include "support/BackgroundProcess.h"
#include "support/EditingFixtures.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using namespace editing_test;

// Runs the argument vector with no terminal around it, input and output on /dev/null; its exit
// status, or -1.
int runQuietly(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t process = 0;
    int error = posix_spawnp(&process, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return -1;
    int status = 0;
    if (::waitpid(process, &status, 0) != process || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(EditorEncoding, VimSavesATypedLineInTheListsOwnCp932) {
    TempDirectory directory;
    ScopedWorkingDirectory inDirectory{directory.path()};
    // 春 and 夏 in CP932, with Windows line ends.
    const std::string list = "No: 1\r\nTITLE: \x8F\x74.wav\r\nPRICE: 10\r\n";
    writeFile("uta.uta", list);
    // The user's keys: a new last line with a Japanese title, then save and quit.
    writeFile("keys", "GoTITLE: 夏.wav\x1b:wq\r");
    ScopedEnvironmentVariable locale("LC_ALL", "C.UTF-8");
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", "vim -u NONE -i NONE -N -n -s keys");
    auto environment = os::systemEditorEnvironment();
    environment.stdinIsTerminal = true; // the keys come from the script, not a terminal
    if (!environment.isOnPath("vim"))
        GTEST_SKIP() << "vim is not installed";
    os::PosixProcessLauncher launcher{os::EditorSearch::SorvantiEditorOnly};
    auto arguments = launcher.argumentsFor("notepad.exe uta.uta ", environment);
    ASSERT_EQ(arguments, (std::vector<std::string>{"vim", "+e ++enc=cp932", "-u", "NONE", "-i",
                                                   "NONE", "-N", "-n", "-s", "keys", "uta.uta"}));
    ASSERT_EQ(runQuietly(arguments), 0);
    EXPECT_EQ(readFile("uta.uta"), list + "TITLE: \x89\xC4.wav\r\n");
}

// A desktop editor on a real X server: pluma is told the list's encoding, shows it, and saves what
// the user typed in CP932, with the list's own line ends.
TEST(EditorEncoding, PlumaOpensTheListInCp932AndSavesATypedLineSo) {
    using namespace std::chrono_literals;
    if (!testing_support::onPath("pluma") || !testing_support::onPath("xdotool"))
        GTEST_SKIP() << "pluma or xdotool is not installed";
    TempDirectory directory;
    ScopedWorkingDirectory inDirectory{directory.path()};
    const std::string list = "No: 1\r\nTITLE: \x8F\x74.wav\r\nPRICE: 10\r\n";
    writeFile("uta.uta", list);
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", "pluma");
    auto environment = os::systemEditorEnvironment();
    os::PosixProcessLauncher launcher{os::EditorSearch::SorvantiEditorOnly};
    auto arguments = launcher.argumentsFor("notepad.exe uta.uta ", environment);
    ASSERT_EQ(arguments, (std::vector<std::string>{"pluma", "--encoding=CP932", "uta.uta"}));

    testing_support::PrivateXServer x;
    ASSERT_FALSE(x.display().empty());
    testing_support::PrivateSessionBus bus;
    const std::string home = directory.path().string();
    testing_support::BackgroundProcess editor(
        arguments,
        {"DISPLAY=" + x.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus.address(), "LC_ALL=C.UTF-8",
         "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
         "XDG_DATA_HOME=" + home + "/data", "GSETTINGS_BACKEND=memory"});
    const std::string xdotool = "DISPLAY=" + x.display() + " xdotool ";
    auto run = [&xdotool](const std::string& words) {
        return std::system((xdotool + words + " >/dev/null 2>&1").c_str()) == 0;
    };
    // Named before it is mapped: the focus waits until the window is shown.
    ASSERT_TRUE(testing_support::waitUntil(20s, [&] {
        return run("search --onlyvisible --name uta.uta");
    })) << "pluma showed no window";
    ASSERT_TRUE(testing_support::waitUntil(
        10s, [&] { return run("search --onlyvisible --name uta.uta windowfocus --sync"); }));
    // A new last line with a Japanese title, then save.
    ASSERT_TRUE(run("key ctrl+End Return"));
    ASSERT_TRUE(run("type --delay 20 'TITLE: 夏.wav'"));
    ASSERT_TRUE(run("key ctrl+s"));
    const std::string expected = list + "TITLE: \x89\xC4.wav\r\n";
    EXPECT_TRUE(testing_support::waitUntil(10s, [&] { return readFile("uta.uta") == expected; }))
        << readFile("uta.uta");
    run("key ctrl+q");
    EXPECT_TRUE(testing_support::waitUntil(10s, [&] { return !editor.running(); }));
}

} // namespace
