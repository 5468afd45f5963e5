/*
 * Checks copying and deleting on real files in a temporary directory, looking at both the returned
 * flag and what is left on disk.
 */
#include "os/PosixFileOperations.h"

#include "EditingFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace editing_test;

TEST(PosixFileOperations, CopiesBytesExactlyIntoANewFile) {
    TemporaryWorkingDirectory directory;
    // The explicit length keeps the bytes after the embedded NUL; without it the string would end
    // after 32 bytes. The 38 are 37 written bytes plus the literal's own terminator.
    std::string bytes("No: 1\r\nTITLE: \x83\x41\x83\x43.wav\r\nPRICE: 5\0tail", 38);
    writeFile("list.uta", bytes);
    os::PosixFileOperations files;
    ASSERT_TRUE(files.copyFileNoOverwrite("list.uta", "temp.uta"));
    EXPECT_EQ(readFile("temp.uta"), bytes);
    EXPECT_EQ(readFile("list.uta"), bytes);
}

TEST(PosixFileOperations, NeverOverwritesAnExistingTarget) {
    TemporaryWorkingDirectory directory;
    writeFile("list.uta", "new");
    writeFile("temp.uta", "the user's own");
    os::PosixFileOperations files;
    EXPECT_FALSE(files.copyFileNoOverwrite("list.uta", "temp.uta"));
    EXPECT_EQ(readFile("temp.uta"), "the user's own");
}

TEST(PosixFileOperations, AMissingOrUnreadableSourceCreatesNothing) {
    TemporaryWorkingDirectory directory;
    fs::create_directory("folder.uta");
    os::PosixFileOperations files;
    // On Linux a directory can be opened for reading and fails only at the read, so the second
    // source can fail later than the missing one.
    for (const char* source : {"missing.uta", "folder.uta"}) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(files.copyFileNoOverwrite(source, "temp.uta"));
        EXPECT_FALSE(fs::exists("temp.uta"));
    }
}

TEST(PosixFileOperations, DeletesAFileAndReportsWhatWasNotThere) {
    TemporaryWorkingDirectory directory;
    writeFile("temp.uta", "x");
    fs::create_directory("folder");
    os::PosixFileOperations files;
    EXPECT_TRUE(files.deleteFile("temp.uta"));
    EXPECT_FALSE(fs::exists("temp.uta"));
    EXPECT_FALSE(files.deleteFile("temp.uta"));
    // The folder is empty, so a call like std::remove would take it; deleteFile has to refuse.
    EXPECT_FALSE(files.deleteFile("folder"));
    EXPECT_TRUE(fs::is_directory("folder"));
}

} // namespace
