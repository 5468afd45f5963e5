// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/PosixProcessLauncher.h"

#include "support/EditingFixtures.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace editing_test;

class PosixProcessLauncherTest : public ::testing::Test {
protected:
    TempDirectory m_directory;
    ScopedWorkingDirectory m_inDirectory{m_directory.path()};
    os::PosixProcessLauncher m_launcher{os::EditorSearch::SorvantiEditorOnly};

    std::vector<std::string> recordedArguments() {
        std::istringstream lines(readFile(m_directory.path() / "argv.txt"));
        std::vector<std::string> arguments;
        for (std::string line; std::getline(lines, line);)
            arguments.push_back(line);
        return arguments;
    }
};

TEST_F(PosixProcessLauncherTest, AWaitedEditorHasEndedAndBeenReapedWhenTheCallReturns) {
    auto editor = writeScript(m_directory.path() / "ed.sh", "sleep 0.2; echo edited >> \"$1\"");
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string());
    writeFile("uta.uta", "");
    auto started = m_launcher.createProcess("notepad.exe uta.uta ", os::Wait::UntilExit);
    ASSERT_TRUE(started);
    EXPECT_EQ(readFile("uta.uta"), "edited\n");
    // Neither running nor a zombie: the process is gone.
    EXPECT_EQ(::kill(started->processId, 0), -1);
    EXPECT_FALSE(processState(started->processId));
}

TEST_F(PosixProcessLauncherTest, AnEditorNotWaitedForRunsOnAndIsReapedWhenItEnds) {
    auto release = m_directory.path() / "release";
    // Bounded, so that a launcher that waits makes the test fail instead of hanging.
    auto editor = writeScript(m_directory.path() / "ed.sh",
                              "n=0; while [ ! -e '" + release.string() +
                                  "' ] && [ $n -lt 400 ]; do sleep 0.05; n=$((n+1)); done");
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string());
    auto started = m_launcher.createProcess("notepad.exe うた.txt ", os::Wait::No);
    ASSERT_TRUE(started);
    auto state = processState(started->processId);
    ASSERT_TRUE(state) << "the launcher waited for the editor";
    EXPECT_NE(*state, 'Z');

    writeFile(release, "");
    EXPECT_TRUE(eventually([&] { return !processState(started->processId); }))
        << "the ended editor was left as state " << processState(started->processId).value_or('?');
}

TEST_F(PosixProcessLauncherTest, TheFileIsOneArgumentAndNothingInItRuns) {
    auto editor = writeScript(m_directory.path() / "ed.sh",
                              recordArgumentsBody(m_directory.path() / "argv.txt"));
    ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string() + " --new-window");
    const std::string file = "my list; touch pwned; $(touch pwned2) 'q\" `touch pwned3`.uta";
    ASSERT_TRUE(m_launcher.createProcess("notepad.exe " + file + " ", os::Wait::UntilExit));
    EXPECT_EQ(recordedArguments(), (std::vector<std::string>{"2", "--new-window", file}));
    for (const char* name : {"pwned", "pwned2", "pwned3"})
        EXPECT_FALSE(fs::exists(m_directory.path() / name)) << name;
}

TEST_F(PosixProcessLauncherTest, AnEditorThatCannotStartIsReportedAsNotStarted) {
    auto notExecutable = m_directory.path() / "plain.txt";
    writeFile(notExecutable, "#!/bin/sh\n");
    for (const std::optional<std::string>& setting :
         {std::optional<std::string>("/nonexistent/my-editor"),
          std::optional<std::string>(notExecutable.string()), std::optional<std::string>()}) {
        SCOPED_TRACE(setting.value_or("(unset)"));
        ScopedEnvironmentVariable variable("SORVANTI_EDITOR", setting);
        EXPECT_FALSE(m_launcher.createProcess("notepad.exe uta.uta ", os::Wait::UntilExit));
        EXPECT_FALSE(m_launcher.createProcess("notepad.exe うた.txt ", os::Wait::No));
    }
}

} // namespace
