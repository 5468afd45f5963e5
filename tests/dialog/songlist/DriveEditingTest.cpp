// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EditingFixtures.h"
#include "support/drive/DriveRunner.h"

#include <gtest/gtest.h>

namespace {

using namespace editing_test;
using testing_support::runDrive;

// Runs the driver twice on a script that clicks control 1011, and checks both how the editor
// process is reported and whether it really ran. The first run names a recording script in
// SORVANTI_EDITOR. The second passes that variable without a value and puts the script in VISUAL,
// where it must not be picked up.
TEST(DriveEditing, TheDriverStartsOnlyTheScriptedEditorAndAccountsForIt) {
    TempDirectory directory;
    auto record = directory.path() / "argv.txt";
    auto editor = writeScript(directory.path() / "editor.sh", recordArgumentsBody(record));
    const std::string script = "click 1011\nshow\n";
    {
        auto run =
            runDrive(script, {}, {"SORVANTI_EDITOR=" + editor.string()}, directory.path().string());
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find("\nprocess \"notepad.exe うた.txt \" nowait started\n"),
                  std::string::npos)
            << run.output;
        // The editor is started with nowait, so the run can end before the record is written,
        // hence the polling.
        EXPECT_TRUE(eventually([&] { return readFile(record) == "1\nうた.txt\n"; }));
    }
    {
        // The user's own editor settings never reach a scripted run.
        fs::remove(record);
        auto run = runDrive(script, {}, {"SORVANTI_EDITOR", "VISUAL=" + editor.string()},
                            directory.path().string());
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find("\nprocess \"notepad.exe うた.txt \" nowait failed\ndrawn 0 0 "
                                  "\"プロセスを開始できない。パスは正確か？　ばか。\"\n"),
                  std::string::npos)
            << run.output;
        EXPECT_FALSE(fs::exists(record));
    }
}

} // namespace
