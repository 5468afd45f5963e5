// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/PosixProcessLauncher.h"

#include "os/QuitRequest.h"
#include "support/EditingFixtures.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace editing_test;

// The tests pick the program to run through SORVANTI_EDITOR, usually a shell script written into
// the temporary directory. Relative names such as uta.uta resolve there too, because the working
// directory is changed before the launcher is used.
class PosixProcessLauncherTest : public ::testing::Test {
protected:
    TempDirectory m_directory;
    ScopedWorkingDirectory m_inDirectory{m_directory.path()};
    os::PosixProcessLauncher m_launcher{os::EditorSearch::SorvantiEditorOnly};

    // Gives one entry for each line of argv.txt, which a script made with recordArgumentsBody
    // writes. The first entry is the number of arguments, and an argument containing a newline
    // would come back as two entries.
    std::vector<std::string> recordedArguments() {
        std::istringstream lines(readFile(m_directory.path() / "argv.txt"));
        std::vector<std::string> arguments;
        for (std::string line; std::getline(lines, line);)
            arguments.push_back(line);
        return arguments;
    }
};

TEST_F(PosixProcessLauncherTest, AWaitedEditorHasEndedAndBeenReapedWhenTheCallReturns) {
    // The script sleeps before it writes, so a launcher that returned early would leave uta.uta
    // still empty at the check below.
    auto editor = writeScript(m_directory.path() / "ed.sh", "sleep 0.2; echo edited >> \"$1\"");
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string());
    writeFile("uta.uta", "");
    // The configured script runs in place of notepad.exe and gets the rest of the line without its
    // trailing space. If the space were kept, the script would append to a different file and
    // uta.uta would stay empty.
    auto started = m_launcher.createProcess("notepad.exe uta.uta ", os::Wait::UntilExit);
    ASSERT_TRUE(started);
    EXPECT_EQ(readFile("uta.uta"), "edited\n");
    // Neither running nor a zombie: the process is gone.
    EXPECT_EQ(::kill(started->processId, 0), -1);
    EXPECT_FALSE(processState(started->processId));
}

TEST_F(PosixProcessLauncherTest, AnEditorNotWaitedForRunsOnAndIsReapedWhenItEnds) {
    // The script loops until this file exists, or for at most 400 naps of 0.05 seconds, about 20
    // seconds.
    auto release = m_directory.path() / "release";
    // Bounded, so that a launcher that waits makes the test fail instead of hanging.
    auto editor = writeScript(m_directory.path() / "ed.sh",
                              "n=0; while [ ! -e '" + release.string() +
                                  "' ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done");
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string());
    auto started = m_launcher.createProcess("notepad.exe うた.txt ", os::Wait::No);
    ASSERT_TRUE(started);
    // Taken while the release file is still missing. No state means that the process has ended and
    // been reaped; 'Z' means that it has ended but not been reaped.
    auto state = processState(started->processId);
    ASSERT_TRUE(state) << "the launcher waited for the editor";
    EXPECT_NE(*state, 'Z');

    writeFile(release, "");
    // The script notices the file only after its current nap and is reaped some time after that,
    // so the check is repeated instead of made once.
    EXPECT_TRUE(eventually([&] { return !processState(started->processId); }))
        << "the ended editor was left as state " << processState(started->processId).value_or('?');
}

// Whether the line "SigIgn:\t<hex mask>" of /proc/PID/status has SIGXFSZ set.
bool ignoresFileSizeSignal(const std::string& line) {
    auto tab = line.find('\t');
    // A line without a tab counts as ignoring the signal, so an empty ignored.txt makes the test
    // fail instead of passing unnoticed.
    if (tab == std::string::npos)
        return true;
    unsigned long long mask = std::stoull(line.substr(tab + 1), nullptr, 16);
    // Signal n is bit n - 1 of the mask. Where SIGXFSZ is 25, that is bit 24, so a mask of 1000000
    // in hex gives true and 0 gives false.
    return (mask >> (SIGXFSZ - 1)) & 1u;
}

// A request to end the player, from another thread as a signal may come, ends the wait for the
// editor at once; the editor runs on and is reaped when it ends. The request stays for the life of
// the process, so the test has a process of its own. The child starts as the editor would: with
// the default action for SIGXFSZ, which the player ignores.
TEST_F(PosixProcessLauncherTest, ARequestToQuitEndsTheWaitAndLeavesTheEditorRunning) {
    // In this style the child starts the test program afresh and runs this test again up to
    // EXPECT_EXIT, so it has a directory, a script and a release path of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto release = m_directory.path() / "release";
    auto editor = writeScript(m_directory.path() / "ed.sh",
                              "grep '^SigIgn' /proc/self/status > ignored.txt\n"
                              "n=0; while [ ! -e '" +
                                  release.string() +
                                  "' ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done");
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string());
    // Failed expectations in the child would not reach the parent, so the block keeps the first
    // problem as text, prints it to stderr and turns it into the exit code. The order of the
    // checks matters: started is tested before it is dereferenced. The limit of 5 seconds lies
    // well below the roughly 20 that the script runs unreleased, so a wait for the editor's end is
    // told apart from one cut short.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_IGN);
            os::prepareQuitRequests();
            std::thread requester([] {
                // The delay gives the main thread time to start the editor and enter its wait, so
                // that the request arrives during the wait and not before it.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                os::requestQuit();
            });
            const auto before = std::chrono::steady_clock::now();
            auto started = m_launcher.createProcess("notepad.exe uta.uta ", os::Wait::UntilExit);
            const auto waited = std::chrono::steady_clock::now() - before;
            requester.join();
            std::string problem;
            if (!started)
                problem = "not started";
            else if (!started->running || !processState(started->processId))
                problem = "the wait did not end before the editor";
            else if (waited > std::chrono::seconds(5))
                problem = "the wait went on after the request";
            else if (ignoresFileSizeSignal(readFile("ignored.txt")))
                problem = "the editor ignores SIGXFSZ: " + readFile("ignored.txt");
            // A second wait with the request made returns at once.
            else if (auto again =
                         m_launcher.createProcess("notepad.exe uta.uta ", os::Wait::UntilExit);
                     !again || !again->running)
                problem = "a later wait blocked";
            writeFile(release, "");
            if (problem.empty() && !eventually([&] { return !processState(started->processId); }))
                problem = "the editor was not reaped";
            std::fprintf(stderr, "%s\n", problem.empty() ? "ended" : problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "ended");
}

TEST_F(PosixProcessLauncherTest, TheFileIsOneArgumentAndNothingInItRuns) {
    auto editor = writeScript(m_directory.path() / "ed.sh",
                              recordArgumentsBody(m_directory.path() / "argv.txt"));
    // The setting holds a program and an option, so the launcher has to split it, whereas the file
    // name below must not be split.
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string() + " --new-window");
    // Passed through a shell, this name would run touch by way of the semicolons, the $(...) or
    // the backticks, and each would leave its own file behind.
    const std::string file = "my list; touch pwned; $(touch pwned2) 'q\" `touch pwned3`.uta";
    ASSERT_TRUE(m_launcher.createProcess("notepad.exe " + file + " ", os::Wait::UntilExit));
    // Two arguments are expected: the option, then the whole name with its inner spaces and quotes
    // but without the space added after it.
    EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"2", "--new-window", file}));
    for (const char* name : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(fs::exists(m_directory.path() / name)) << name;
}

TEST_F(PosixProcessLauncherTest, AnEditorThatCannotStartIsReportedAsNotStarted) {
    // The file has a valid script header but is written with writeFile, not writeScript, so it
    // lacks permission to execute.
    auto notExecutable = m_directory.path() / "plain.txt";
    writeFile(notExecutable, "#!/bin/sh\n");
    // The three cases are a path that does not exist, a file that cannot be executed and a
    // variable that is not set at all.
    for (const std::optional<std::string>& setting :
         {std::optional<std::string>("/nonexistent/my-editor"),
          std::optional<std::string>(notExecutable.string()), std::optional<std::string>()}) {
        SCOPED_TRACE(setting.value_or("(unset)"));
        ScopedEnvironmentVariable variable("SORVANTI_EDITOR", setting);
        EXPECT_FALSE(m_launcher.createProcess("notepad.exe uta.uta ", os::Wait::UntilExit));
        // Even without waiting for the editor, the launcher must learn whether it could be started
        // before the call returns.
        EXPECT_FALSE(m_launcher.createProcess("notepad.exe うた.txt ", os::Wait::No));
    }
}

} // namespace
