// SPDX-License-Identifier: GPL-3.0-or-later
// Whole accounts of a few scripts, byte for byte: the account is a stable format that bug reports
// and checks from outside compare against. Each script runs on a copy of the demo list and its
// media, with a second list (other.uta) beside them; tests/tools/accounts holds the script
// (NAME.drive), what it prints (NAME.account) and, where it has mistakes, what it says about them
// (NAME.errors). Every script runs on both windows, the headless one and the real Qt window
// (off screen), against the same files: the Qt window's account is the same once the few lines the
// README lets differ are set aside (see sameOnBothWindows).

#include "support/TempDirectory.h"
#include "support/drive/DriveRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::runDrive;
using testing_support::TempDirectory;

const fs::path kAccounts = fs::path(SORVANTI_SOURCE_DIR) / "tests/tools/accounts";
const fs::path kDemo = fs::path(SORVANTI_SOURCE_DIR) / "demo";

struct AccountCase {
    std::string name;
    fs::path script;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
};

enum class Window { Headless, Qt };

using AccountParam = std::tuple<AccountCase, Window>;

// Named in failure messages instead of printed as raw bytes.
void PrintTo(const AccountCase& row, std::ostream* out) {
    *out << row.name;
}

std::string caseName(const ::testing::TestParamInfo<AccountParam>& info) {
    std::string name;
    for (char c : std::get<0>(info.param).name)
        name += c == '-' ? '_' : c;
    return name + (std::get<1>(info.param) == Window::Qt ? "_on_qt" : "");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

bool isVolumeWrite(const std::string& line) {
    return line.rfind("volume set ", 0) == 0;
}

bool isEnd(const std::string& line) {
    return line.rfind("ended ", 0) == 0;
}

// The account with the lines that the README lets differ between the windows set aside:
// - control 1006 shows the window's own id, which each window system numbers its own way;
// - until the dialog ends, a trackbar also paints when its thumb is pressed and let go and when
//   it takes or loses the focus, and each paint of a balance slider writes the volume again, the
//   value just written: a run of the same `volume set` line counts once. After `ended` nothing
//   is set aside: a write there is a fault on either window.
std::string sameOnBothWindows(const std::string& account) {
    std::vector<std::string> kept;
    bool ended = false;
    for (const auto& line : linesOf(account)) {
        if (line.rfind("control 1006 edit ", 0) == 0) {
            kept.push_back("control 1006 edit (the window's id)" +
                           line.substr(line.rfind('"') + 1));
            continue;
        }
        ended = ended || isEnd(line);
        if (!ended && isVolumeWrite(line) && !kept.empty() && kept.back() == line)
            continue;
        kept.push_back(line);
    }
    return joined(kept);
}

// The volume writes after the dialog has ended, taken out; returns how many there were.
class DriveAccountTest : public ::testing::TestWithParam<AccountParam> {};

TEST_P(DriveAccountTest, PrintsTheRecordedAccount) {
    const auto& [row, window] = GetParam();
    TempDirectory directory;
    for (const char* name : {"uta.uta", "haru.wav", "natsu.mp3", "yoru.mid"}) {
        ASSERT_TRUE(fs::exists(kDemo / name)) << "the build makes the demo media";
        fs::copy_file(kDemo / name, directory.path() / name);
    }
    fs::copy_file(kAccounts / "other.uta", directory.path() / "other.uta");
    auto environment = row.environment;
    for (const char* name :
         {"SORVANTI_EDITOR", "SORVANTI_DRIVE_VOLUME", "SORVANTI_DRIVE_VOLUME_FAIL"})
        environment.insert(environment.begin(), name);

    auto arguments = row.arguments;
    if (window == Window::Qt) {
        arguments.push_back("--window=qt");
        environment.push_back("QT_QPA_PLATFORM=offscreen");
    }

    auto run = runDrive(readFile(row.script), arguments, environment, directory.path().string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, readFile(kAccounts / (row.name + ".errors")));
    const std::string expected = readFile(kAccounts / (row.name + ".account"));
    if (window == Window::Headless) {
        EXPECT_EQ(run.output, expected);
        return;
    }
    EXPECT_EQ(sameOnBothWindows(run.output), sameOnBothWindows(expected));
}

// What the Qt window does more, shown: the press and the release of a balance slider's thumb
// paint it, and each paint writes the volume again; set aside, the two accounts are the same.
TEST(DriveAccountOnBothWindows, TheQtWindowPaintsTheThumbOnPressAndRelease) {
    const std::string script = "drag 1020 4369\nrelease 1020\nshow\n";
    auto headless = runDrive(script, {}, {"SORVANTI_DRIVE_VOLUME"});
    auto qt =
        runDrive(script, {"--window=qt"}, {"SORVANTI_DRIVE_VOLUME", "QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(headless.exitCode, 0);
    ASSERT_EQ(qt.exitCode, 0) << qt.errors;
    auto writes = [](const std::string& account) {
        std::size_t count = 0;
        for (const auto& line : linesOf(account))
            count += isVolumeWrite(line);
        return count;
    };
    EXPECT_GT(writes(qt.output), writes(headless.output)) << qt.output;
    EXPECT_EQ(sameOnBothWindows(qt.output), sameOnBothWindows(headless.output));
    EXPECT_NE(qt.output.find("volume set 0xFFFF1111 -> 0"), std::string::npos) << qt.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DriveAccountTest,
    ::testing::Combine(
        ::testing::Values(AccountCase{"demo-list", kAccounts / "demo-list.drive", {}, {}},
                          AccountCase{"editing",
                                      kAccounts / "editing.drive",
                                      {},
                                      {"SORVANTI_EDITOR=" + (kAccounts / "add-song.sh").string()}},
                          AccountCase{"volume",
                                      kAccounts / "volume.drive",
                                      {},
                                      {"SORVANTI_DRIVE_VOLUME=0x12345678"}},
                          AccountCase{"mistakes", kAccounts / "mistakes.drive", {}, {}},
                          // The demo's own script, with real sound on the fast sink.
                          AccountCase{"real-sound", kDemo / "play.drive", {"--mci=real"}, {}}),
        ::testing::Values(Window::Headless, Window::Qt)),
    caseName);

} // namespace
