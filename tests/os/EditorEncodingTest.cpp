// A real editor told the encoding of a list written on Windows: what the user types is saved in
// the list's own CP932, and every other byte of the list stays as it was.
#include "os/EditorCommand.h"
#include "os/PosixProcessLauncher.h"
#include "support/EditingFixtures.h"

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

} // namespace
