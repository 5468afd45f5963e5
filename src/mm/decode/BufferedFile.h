// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/FileDescriptor.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

namespace mm::decode {

// A read-only file with a 64 KiB read buffer. libmpg123's own reader makes two read() calls per
// MP3 frame; through this one an exact seek deep into a long file is several times faster.
class BufferedFile {
public:
    bool open(const std::string& path);
    // Reads the descriptor, from its current offset, and closes it in the end.
    void adopt(int fd);

    ssize_t read(void* destination, std::size_t bytes);
    // Whence as for lseek(); returns the new offset or -1.
    off_t seek(off_t offset, int whence);
    // For reads at an offset (pread) that leave the buffer as it is.
    int descriptor() const { return m_fd.get(); }

private:
    os::FileDescriptor m_fd;
    std::vector<unsigned char> m_buffer;
    std::size_t m_begin = 0;  // next unread byte in m_buffer
    std::size_t m_end = 0;    // bytes held in m_buffer
    off_t m_bufferOffset = 0; // file offset of m_buffer[0]
};

} // namespace mm::decode
