// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/RegularFile.h"

#include "support/Fifo.h"
#include "support/TempDirectory.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDirectory;

TEST(RegularFile, OpensARegularFileForOrdinaryBlockingReads) {
    TempDirectory folder;
    auto path = folder.write("list.uta", "No: 1");
    int fd = os::openRegularFileForReading(path);
    ASSERT_GE(fd, 0);
    // Zeroed and larger than the 5 bytes read, so the text is terminated for the string
    // comparison.
    char bytes[8] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 5);
    EXPECT_STREQ(bytes, "No: 1");
    // Refusing a FIFO without waiting must not leave O_NONBLOCK set on the descriptor that callers
    // receive.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    ::close(fd);
}

TEST(RegularFile, RefusesEverythingElseWithoutBlocking) {
    TempDirectory folder;
    fs::path fifo = folder.path() / "fifo";
    testing_support::makeFifo(fifo);
    fs::create_directory(folder.path() / "folder");
    // The link is followed and judged by its target, hence the same EINVAL as for the FIFO itself.
    fs::create_symlink(fifo, folder.path() / "link");
    struct Row {
        const char* name;
        int error;
    };
    for (const Row& row : {Row{"fifo", EINVAL}, Row{"link", EINVAL}, Row{"folder", EISDIR},
                           Row{"missing", ENOENT}}) {
        SCOPED_TRACE(row.name);
        // Neither start value is an expected result, so a call that never finished cannot pass the
        // checks below.
        int fd = 0;
        int error = 0;
        EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), fifo, [&] {
            fd = os::openRegularFileForReading((folder.path() / row.name).string());
            // Saved on the same thread right after the call, since errno belongs to the thread and
            // later calls may change it.
            error = errno;
        }));
        EXPECT_EQ(fd, -1);
        EXPECT_EQ(error, row.error);
        EXPECT_FALSE(os::isReadableRegularFile((folder.path() / row.name).string()));
    }
}

} // namespace

TEST(RegularFile, ReadAtReadsWhatIsThereAndLeavesTheOffsetAlone) {
    TempDirectory folder;
    int fd = os::openRegularFileForReading(folder.write("song.mid", "MThd0123456789"));
    ASSERT_GE(fd, 0);
    char bytes[16] = {};
    // Four bytes from offset 4, which skips "MThd".
    EXPECT_EQ(os::readAt(fd, bytes, 4, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "0123");
    // Past the end of the file: what there is, and a short count.
    EXPECT_EQ(os::readAt(fd, bytes, sizeof bytes, 10), 4u);
    EXPECT_EQ(std::string(bytes, 4), "6789");
    EXPECT_EQ(os::readAt(fd, bytes, sizeof bytes, 100), 0u);
    // Still at the start after three reads, so readAt can share a descriptor with code that reads
    // sequentially.
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 0);
    ::close(fd);
    EXPECT_EQ(os::readAt(fd, bytes, sizeof bytes, 0), 0u) << "a closed descriptor reads nothing";
}
