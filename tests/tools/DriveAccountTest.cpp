// SPDX-License-Identifier: GPL-3.0-or-later
// Whole accounts of a few scripts, byte for byte: the account is a stable format that bug reports
// and checks from outside compare against. Each script runs on a copy of the demo list and its
// media, with a second list (other.uta) beside them; tests/tools/accounts holds the script
// (NAME.drive), what it prints (NAME.account) and, where it has mistakes, what it says about them
// (NAME.errors).

#include "support/DriveRunner.h"
#include "support/TempDirectory.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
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

// Named in failure messages instead of printed as raw bytes.
void PrintTo(const AccountCase& row, std::ostream* out) {
    *out << row.name;
}

std::string caseName(const ::testing::TestParamInfo<AccountCase>& info) {
    std::string name;
    for (char c : info.param.name)
        name += c == '-' ? '_' : c;
    return name;
}

class DriveAccountTest : public ::testing::TestWithParam<AccountCase> {};

TEST_P(DriveAccountTest, PrintsTheRecordedAccount) {
    const auto& row = GetParam();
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

    auto run =
        runDrive(readFile(row.script), row.arguments, environment, directory.path().string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, readFile(kAccounts / (row.name + ".account")));
    EXPECT_EQ(run.errors, readFile(kAccounts / (row.name + ".errors")));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DriveAccountTest,
    ::testing::Values(
        AccountCase{"demo-list", kAccounts / "demo-list.drive", {}, {}},
        AccountCase{"editing",
                    kAccounts / "editing.drive",
                    {},
                    {"SORVANTI_EDITOR=" + (kAccounts / "add-song.sh").string()}},
        AccountCase{"volume", kAccounts / "volume.drive", {}, {"SORVANTI_DRIVE_VOLUME=0x12345678"}},
        AccountCase{"mistakes", kAccounts / "mistakes.drive", {}, {}},
        // The demo's own script, with real sound on the fast sink.
        AccountCase{"real-sound", kDemo / "play.drive", {"--mci=real"}, {}}),
    caseName);

} // namespace
