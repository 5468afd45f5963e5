/*
 * Runs the driver as a child process inside a temporary working directory and checks an editor
 * launch from two sides: the lines the driver prints, and the record file that the launched shell
 * script writes.
 */
#include "EditingFixtures.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace editing_test;

// Runs the scripted driver on the script in the working directory and returns what it printed.
std::string runDriver(const std::string& script) {
    writeFile("script.txt", script);
    std::string command = std::string(SORVANTI_DRIVE) + " script.txt 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (auto got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

TEST(DriveEditing, TheDriverStartsOnlyTheScriptedEditorAndAccountsForIt) {
    TemporaryWorkingDirectory directory;
    auto record = directory.path() / "argv.txt";
    auto editor = writeScript(directory.path() / "editor.sh", recordArgumentsBody(record));
    {
        ScopedEnvironmentVariable setting("SORVANTI_EDITOR", editor.string());
        auto output = runDriver("click 1011\nshow\n");
        EXPECT_NE(output.find("\nprocess \"notepad.exe うた.txt \" nowait started\n"),
                  std::string::npos)
            << output;
        // The driver does not wait for the editor, so the record may appear after the driver's
        // output has ended. One argument is expected: the trailing space of the command line is
        // not part of it.
        EXPECT_TRUE(eventually([&] { return readFile(record) == "1\nうた.txt\n"; }));
    }
    {
        // The user's own editor settings never reach a scripted run.
        ScopedEnvironmentVariable setting("SORVANTI_EDITOR", std::nullopt);
        ScopedEnvironmentVariable visual("VISUAL", editor.string());
        // Clears the first run's record, so that a file found below can only come from this run.
        fs::remove(record);
        auto output = runDriver("click 1011\nshow\n");
        EXPECT_NE(output.find("\nprocess \"notepad.exe うた.txt \" nowait failed\ndrawn 0 0 "
                              "\"プロセスを開始できない。パスは正確か？　ばか。\"\n"),
                  std::string::npos)
            << output;
        EXPECT_FALSE(fs::exists(record));
    }
}

} // namespace
