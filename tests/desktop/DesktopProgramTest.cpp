// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopProgram.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct Outcome {
    int status;
    std::string output;
};

Outcome runProgram(const std::string& environment, const std::string& arguments) {
    std::string command = environment + " " SORVANTI_PROGRAM " " + arguments + " 2>&1";
    Outcome outcome{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return outcome;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        outcome.output += buffer.data();
    int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace

TEST(DesktopProgram, VersionPrintsTheVersionBlockWithoutNeedingADisplay) {
    auto outcome = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "--version");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, desktop::versionText());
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
