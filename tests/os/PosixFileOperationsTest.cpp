#include "os/PosixFileOperations.h"

#include "support/EditingFixtures.h"
#include "support/Fifo.h"

#include <gtest/gtest.h>

namespace {

using namespace editing_test;

// Each test works on relative names in a fresh working directory.
class PosixFileOperations : public ::testing::Test {
protected:
    TempDirectory m_directory;
    ScopedWorkingDirectory m_inDirectory{m_directory.path()};
    os::PosixFileOperations files;
};

TEST_F(PosixFileOperations, CopiesBytesExactlyIntoANewFile) {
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
    EXPECT_EQ(readFile("temp.uta"), "the user's own");
}

TEST_F(PosixFileOperations, AMissingOrUnreadableSourceCreatesNothing) {
    fs::create_directory("folder.uta");
    for (const char* source : {"missing.uta", "folder.uta"}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(files.copyFileNoOverwrite(source, "temp.uta"));
        EXPECT_FALSE(fs::exists("temp.uta"));
    }
}

TEST_F(PosixFileOperations, AFifoAsSourceIsRefusedWithoutWaitingForAWriter) {
    testing_support::makeFifo("list.uta");
    bool copied = true;
    EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), "list.uta", [&] {
        copied = files.copyFileNoOverwrite("list.uta", "temp.uta");
    }));
    EXPECT_FALSE(copied);
    EXPECT_FALSE(fs::exists("temp.uta"));
}

TEST_F(PosixFileOperations, DeletesAFileAndReportsWhatWasNotThere) {
    writeFile("temp.uta", "x");
    fs::create_directory("folder");
    EXPECT_TRUE(files.deleteFile("temp.uta"));
    EXPECT_FALSE(fs::exists("temp.uta"));
    EXPECT_FALSE(files.deleteFile("temp.uta"));
    EXPECT_FALSE(files.deleteFile("folder"));
    EXPECT_TRUE(fs::is_directory("folder"));
}

} // namespace
