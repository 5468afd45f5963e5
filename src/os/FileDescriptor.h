// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>
#include <utility>

namespace os {

// Owns an open file descriptor and closes it when it goes, so that no early return leaks one.
// -1 owns nothing.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

    // Gives the descriptor up without closing it: the caller owns it now.
    int release() { return std::exchange(m_fd, -1); }

    // Closes the one owned, if any, and owns `fd` instead.
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

    // Closes now and says whether the system took it without error (for a file written to, the
    // last chance to hear that the data did not reach the file system). False when none is owned.
    bool close() {
        const int fd = release();
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

} // namespace os
