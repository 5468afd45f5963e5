// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/PosixFileOperations.h"

#include "support/EditingFixtures.h"
#include "support/Fifo.h"
#include "support/FifoSwapper.h"
#include "text/Log.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>

namespace {

using namespace editing_test;

// Each test works on relative names in a fresh working directory.
class PosixFileOperations : public ::testing::Test {
protected:
    // Construction runs in this order and destruction in reverse. m_inDirectory needs the path of
    // m_directory, and m_log writes into told, so neither may be declared above the member it
    // uses.
    TempDirectory m_directory;
    ScopedWorkingDirectory m_inDirectory{m_directory.path()};
    std::ostringstream told;
    text::ScopedLogSink m_log{told};
    os::PosixFileOperations files;
};

TEST_F(PosixFileOperations, CopiesBytesExactlyIntoANewFile) {
    // The length is given because a string built from the pointer alone would end at the NUL after
    // "PRICE: 5". The 38 bytes are the 33 up to and including that NUL, the 4 of "tail" and the
    // literal's own terminator.
    std::string bytes("No: 1\r\nTITLE: \x83\x41\x83\x43.wav\r\nPRICE: 5\0tail", 38);
    writeFile("list.uta", bytes);
    ASSERT_TRUE(files.copyFileNoOverwrite("list.uta", "temp.uta"));
    EXPECT_EQ(readFile("temp.uta"), bytes);
    EXPECT_EQ(readFile("list.uta"), bytes);
}

TEST_F(PosixFileOperations, NeverOverwritesAnExistingTarget) {
    writeFile("list.uta", "new");
    writeFile("temp.uta", "the user's own");
    EXPECT_FALSE(files.copyFileNoOverwrite("list.uta", "temp.uta"));
    // The false result alone would not show that the target kept its bytes, so the contents are
    // compared too.
    EXPECT_EQ(readFile("temp.uta"), "the user's own");
}

TEST_F(PosixFileOperations, AMissingOrUnreadableSourceCreatesNothing) {
    fs::create_directory("folder.uta");
    // A directory can be opened for reading on POSIX and fails only afterwards, so a copy that
    // created its target right after a successful open would leave an empty temp.uta here.
    for (const char* source : {"missing.uta", "folder.uta"}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(files.copyFileNoOverwrite(source, "temp.uta"));
        EXPECT_FALSE(fs::exists("temp.uta"));
    }
}

TEST_F(PosixFileOperations, AFifoAsSourceIsRefusedWithoutWaitingForAWriter) {
    testing_support::makeFifo("list.uta");
    // Starts as true, so that the check below passes only if the call really ran and returned
    // false.
    bool copied = true;
    EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), "list.uta", [&] {
        copied = files.copyFileNoOverwrite("list.uta", "temp.uta");
    }));
    EXPECT_FALSE(copied);
    EXPECT_FALSE(fs::exists("temp.uta"));
}

// The list's name goes back and forth between the list and a FIFO while the editing flow copies
// it: every copy is of the list that was there, or refused as the FIFO; none ever waits on it.
TEST_F(PosixFileOperations, ASourceSwappedForAFifoIsNeverWaitedOn) {
    const std::string list = "No: 1\nTITLE: a.wav\nPRICE: 5\n";
    testing_support::FifoSwapper swapper(fs::absolute("list.uta"), list);
    long copied = 0;
    long refused = 0;
    long rounds = 0;
    EXPECT_TRUE(testing_support::roundsReturnWhileSwapping(
        swapper, std::chrono::milliseconds(1000), std::chrono::seconds(10), rounds, [&] {
            if (files.copyFileNoOverwrite("list.uta", "temp.uta")) {
                ++copied;
                EXPECT_EQ(readFile("temp.uta"), list);
                // The copy refuses a target that exists, so without this delete each later round
                // would be counted as refused whatever the source was.
                EXPECT_TRUE(files.deleteFile("temp.uta"));
            } else {
                ++refused;
                EXPECT_FALSE(fs::exists("temp.uta"));
            }
        }));
    // Both outcomes must have been seen; if one count stayed at zero, the swapping never exercised
    // that side.
    EXPECT_GT(copied, 0) << rounds << " rounds";
    EXPECT_GT(refused, 0) << rounds << " rounds";
    // Told once for each refusal.
    const std::string lines = told.str();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), refused);
}

TEST_F(PosixFileOperations, EachFailureNamesTheFileAndTheSystemsReasonOnce) {
    writeFile("list.uta", "No: 1");
    writeFile("taken.uta", "the user's own");
    fs::create_directory("folder.uta");
    testing_support::makeFifo("fifo.uta");
    // The expected text is the whole output for the row. It names the source when the source fails
    // and the target when the target fails.
    struct Row {
        const char* source;
        const char* target;
        const char* told;
    };
    // In the last row the source is good, so the missing folder is charged to the target. The
    // FIFO's reason is a wording of its own, while the other rows carry the system's error texts.
    for (const Row& row :
         {Row{"missing.uta", "temp.uta", "sorvanti: missing.uta: No such file or directory\n"},
          Row{"folder.uta", "temp.uta", "sorvanti: folder.uta: Is a directory\n"},
          Row{"fifo.uta", "temp.uta", "sorvanti: fifo.uta: not a regular file\n"},
          Row{"list.uta", "taken.uta", "sorvanti: taken.uta: File exists\n"},
          Row{"list.uta", "nofolder/temp.uta",
              "sorvanti: nofolder/temp.uta: No such file or directory\n"}}) {
        SCOPED_TRACE(row.source);
        // Emptied for each row, so that the exact comparison sees the output of this call alone.
        told.str("");
        EXPECT_FALSE(files.copyFileNoOverwrite(row.source, row.target));
        EXPECT_EQ(told.str(), row.told);
    }
    told.str("");
    // No row above may have left temp.uta behind, so this delete has to fail.
    EXPECT_FALSE(files.deleteFile("temp.uta"));
    EXPECT_EQ(told.str(), "sorvanti: temp.uta: No such file or directory\n");
}

TEST_F(PosixFileOperations, AWriteThatFailsMidwayNamesTheTargetAndLeavesNoCopy) {
    // A file size limit stands in for a full disk: the write fails after the target exists.
    writeFile("list.uta", std::string(64 * 1024, 'x'));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with EFBIG instead, which is the "File too large" expected below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be put back
    // without privileges. The source has 65536 bytes, so the copy is bound to pass 1024.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are restored, because
    // both hold for the whole process, including whatever the test framework writes to a file.
    bool copied = files.copyFileNoOverwrite("list.uta", "temp.uta");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(fs::exists("temp.uta"));
    EXPECT_EQ(told.str(), "sorvanti: temp.uta: File too large\n");
}

TEST_F(PosixFileOperations, DeletesAFileAndReportsWhatWasNotThere) {
    writeFile("temp.uta", "x");
    fs::create_directory("folder");
    EXPECT_TRUE(files.deleteFile("temp.uta"));
    EXPECT_FALSE(fs::exists("temp.uta"));
    EXPECT_FALSE(files.deleteFile("temp.uta"));
    // The folder is empty, so a delete that fell back to removing directories would succeed; it
    // must be refused instead.
    EXPECT_FALSE(files.deleteFile("folder"));
    EXPECT_TRUE(fs::is_directory("folder"));
    // The sink was not emptied in between, so this also shows that the successful delete said
    // nothing.
    EXPECT_EQ(told.str(), "sorvanti: temp.uta: No such file or directory\n"
                          "sorvanti: folder: Is a directory\n");
}

} // namespace
