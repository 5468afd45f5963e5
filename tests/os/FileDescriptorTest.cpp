// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <utility>

namespace {

// Checks that os::FileDescriptor closes the descriptor it holds when it is destroyed, reset,
// assigned to or closed, and leaves it open once released or moved away. The tests take real
// descriptors from a Pipe and ask the system about them with fcntl, where only EBADF means closed.
bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

// The two ends of a fresh pipe; whatever a test leaves open is closed after it.
struct Pipe {
    Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
    // The tests declare their Pipe first, so it is destroyed after the owners; the check keeps it
    // from closing an end twice.
    ~Pipe() {
        for (int fd : ends)
            if (isOpen(fd))
                ::close(fd);
    }
    int ends[2] = {-1, -1};
};

} // namespace

TEST(FileDescriptor, ClosesWhatItOwnsWhenItGoes) {
    Pipe pipe;
    { os::FileDescriptor owner(pipe.ends[0]); }
    EXPECT_FALSE(isOpen(pipe.ends[0]));
    EXPECT_TRUE(isOpen(pipe.ends[1]));
}

TEST(FileDescriptor, ReleasedOrMovedAwayItClosesNothing) {
    Pipe pipe;
    {
        os::FileDescriptor owner(pipe.ends[0]);
        EXPECT_EQ(owner.release(), pipe.ends[0]);
        EXPECT_FALSE(owner.isOpen());
    }
    EXPECT_TRUE(isOpen(pipe.ends[0]));

    // The target lives outside the block, so the source is destroyed while the target still holds
    // the descriptor.
    os::FileDescriptor target;
    {
        os::FileDescriptor source(pipe.ends[0]);
        target = std::move(source);
    }
    EXPECT_TRUE(isOpen(pipe.ends[0]));
    EXPECT_EQ(target.get(), pipe.ends[0]);
    os::FileDescriptor moved(std::move(target));
    EXPECT_EQ(moved.get(), pipe.ends[0]);
    EXPECT_EQ(target.get(), -1);
}

TEST(FileDescriptor, TakingAnotherClosesTheOneHeld) {
    Pipe pipe;
    os::FileDescriptor owner(pipe.ends[0]);
    owner.reset(pipe.ends[1]);
    EXPECT_FALSE(isOpen(pipe.ends[0]));
    EXPECT_TRUE(isOpen(pipe.ends[1]));

    os::FileDescriptor other;
    // Assigning an empty owner still closes the descriptor held before.
    owner = std::move(other);
    EXPECT_FALSE(isOpen(pipe.ends[1]));
    EXPECT_FALSE(owner.isOpen());
}

TEST(FileDescriptor, CloseSaysWhetherThereWasOneToClose) {
    Pipe pipe;
    os::FileDescriptor owner(pipe.ends[0]);
    EXPECT_TRUE(owner.close());
    EXPECT_FALSE(isOpen(pipe.ends[0]));
    EXPECT_FALSE(owner.isOpen());
    EXPECT_FALSE(owner.close());
    EXPECT_FALSE(os::FileDescriptor(-1).isOpen());
}
