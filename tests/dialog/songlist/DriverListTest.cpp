// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/drive/DriveRunner.h"

#include <gtest/gtest.h>
#include <string>

using testing_support::record;
using testing_support::runDrive;
using testing_support::TempDirectory;

namespace {

// Loads two song lists in one driver run and checks the lines, the total and the range shown for
// each. The output is cut at the first "filedialog": what stands before it belongs to the list
// loaded by control 1008, the rest to the list chosen through control 1017.
TEST(DriverLists, ShowsTheLoadedLinesAndTotal) {
    TempDirectory directory;
    directory.write("uta.uta", record(1, "haru.wav", 215, "\r\n") +
                                   record(2, "C:\\ongaku\\yoru.mid", 180, "\r\n"));
    auto other = directory.write("other.uta", record(9, "\x89\xCC.wav", 5));
    auto run = runDrive("cd " + directory.path().string() + "\nclick 1008\nshow\nanswer file " +
                        other + "\nclick 1017\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto& output = run.output;
    auto second = output.find("filedialog");
    ASSERT_NE(second, std::string::npos) << output;
    auto first = output.substr(0, second);
    EXPECT_NE(first.find("  line 0 \"1 haru.wav 215\"\n"
                         "  line 1 \"2 C:\\\\ongaku\\\\yoru.mid 180\"\n"),
              std::string::npos)
        << output;
    // 215 + 180 = 395, which is also the upper end of the range below.
    EXPECT_NE(first.find("control 1018 edit \"395\""), std::string::npos) << output;
    EXPECT_NE(first.find("range=1..395"), std::string::npos) << output;
    auto rest = output.substr(second);
    // The two bytes are not valid UTF-8 and are expected as written-out escapes.
    EXPECT_NE(rest.find("count=1\n  line 0 \"9 \\x89\\xCC.wav 5\"\n"), std::string::npos) << output;
    EXPECT_NE(rest.find("control 1018 edit \"5\""), std::string::npos) << output;
}

} // namespace
