// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopProgram.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

// What one run left behind: the exit status, or -1 when the pipe could not be opened or the
// command did not exit normally, and everything it printed.
struct Outcome {
    int status;
    std::string output;
};

// Both arguments go into the shell command unquoted, so the shell splits them at spaces;
// `environment` is a command prefix such as "env -u DISPLAY". Standard error joins standard
// output, as popen reads only the latter.
Outcome runProgram(const std::string& environment, const std::string& arguments) {
    std::string command = environment + " " SORVANTI_PROGRAM " " + arguments + " 2>&1";
    Outcome outcome{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    // fgets takes at most 255 characters at a time; a longer line arrives in pieces that are
    // joined again here.
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        outcome.output += buffer.data();
    // pclose waits for the command and gives a wait status, not the exit code: on Linux an exit
    // with 2 comes back as 512, which WEXITSTATUS turns into 2 again.
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace

TEST(DesktopProgram, VersionPrintsTheVersionBlockWithoutNeedingADisplay) {
    auto outcome = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "--version");
    EXPECT_EQ(outcome.status, 0);
    // An exact match, so a stray warning on standard error fails it too.
    EXPECT_EQ(outcome.output, desktop::versionText());
    // The literal lines pin the text itself; the comparison above would hold for whatever
    // versionText() returned.
    for (const char* line : {"sorvanti 1.0.0.1\n", "FileDescription: Sorvanti MFC ｱﾌﾟﾘｹｰｼｮﾝ\n",
                             "FileVersion: 1, 0, 0, 1\n", "OriginalFilename: Sorvanti.EXE\n",
                             "ProductName: Sorvanti ｱﾌﾟﾘｹｰｼｮﾝ\n", "ProductVersion: 1, 0, 0, 1\n"})
        EXPECT_NE(outcome.output.find(line), std::string::npos) << line;
}

TEST(DesktopProgram, WithoutADisplayItSaysSoAndHowToRunIt) {
    auto outcome = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.output.find("no display"), std::string::npos);
    EXPECT_NE(outcome.output.find("xvfb-run"), std::string::npos);
    EXPECT_NE(outcome.output.find("QT_QPA_PLATFORM=offscreen"), std::string::npos);
}

// An option nobody knows is refused before anything else: the usage on stderr, status 2, and no
// window (without a display the program would otherwise say it has none; offscreen it would run).
TEST(DesktopProgram, AnUnknownOptionIsRefusedWithTheUsageAndStatusTwo) {
    for (const char* environment :
         {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM",
          "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen SORVANTI_AUDIO_SINK=fast"}) {
        // "--version=1" counts as unknown although "--version" is accepted.
        for (const char* arguments : {"--bogus", "-x list.uta", "--version=1", "list.uta --help=no",
                                      "-platform offscreen --bogus", "-style=fusion -y"}) {
            SCOPED_TRACE(std::string(environment) + " sorvanti " + arguments);
            // If the program ran on instead of refusing, timeout would end it after 20 seconds
            // with status 124, failing the check below rather than hanging the test.
            auto outcome = runProgram(std::string("timeout 20 ") + environment, arguments);
            EXPECT_EQ(outcome.status, 2);
            // The single dash at the end matches both "-x" and "--bogus".
            EXPECT_NE(outcome.output.find("sorvanti: unknown option -"), std::string::npos)
                << outcome.output;
            EXPECT_NE(outcome.output.find("Usage: sorvanti "), std::string::npos) << outcome.output;
            EXPECT_EQ(outcome.output.find("no display"), std::string::npos) << outcome.output;
        }
    }
}

// Qt's own options, with one dash or two, their values as the next argument or after '=', are
// not the player's to refuse; nor is a name after "--" that looks like an option.
TEST(DesktopProgram, QtsOwnOptionsAreNotRefused) {
    // Each case carries --version, so an accepted command line ends by itself with known output.
    for (const char* arguments : {"-platform offscreen --version", "--platform offscreen --version",
                                  "-style=fusion -reverse --version", "-name x -title y --version",
                                  "--version -- --bogus"}) {
        SCOPED_TRACE(arguments);
        auto outcome =
            runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.output;
        EXPECT_EQ(outcome.output, desktop::versionText());
    }
}
