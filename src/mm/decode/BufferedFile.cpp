// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/BufferedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mm::decode {
namespace {

// Serves reads and seeks from a window of the file held in memory. Reading copies out of the
// window and refills it from the descriptor when it is used up; seeking moves inside the window
// where it can, else moves the descriptor and empties the window. The descriptor's own offset must
// stay at the window's end, so nothing else may move it.
constexpr std::size_t kBufferBytes = 64 * 1024;

} // namespace

bool BufferedFile::open(const std::string& path) {
    adopt(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return m_fd.isOpen();
}

void BufferedFile::adopt(int fd) {
    m_fd.reset(fd);
    m_buffer.resize(kBufferBytes);
    m_begin = m_end = 0;
    m_bufferOffset = fd >= 0 ? ::lseek(fd, 0, SEEK_CUR) : 0;
}

ssize_t BufferedFile::read(void* destination, std::size_t bytes) {
    auto* out = static_cast<unsigned char*>(destination);
    std::size_t copied = 0;
    while (copied < bytes) {
        if (m_begin == m_end) {
            // Steps past the old block while its size is still known; the next read() continues
            // exactly there.
            m_bufferOffset += static_cast<off_t>(m_end);
            m_begin = m_end = 0;
            ssize_t got;
            do
                got = ::read(m_fd.get(), m_buffer.data(), m_buffer.size());
            while (got < 0 && errno == EINTR);
            // Bytes already copied are reported first; the next call tries the descriptor again.
            if (got < 0)
                return copied > 0 ? static_cast<ssize_t>(copied) : -1;
            if (got == 0)
                break;
            m_end = static_cast<std::size_t>(got);
        }
        std::size_t chunk = std::min(bytes - copied, m_end - m_begin);
        std::memcpy(out + copied, m_buffer.data() + m_begin, chunk);
        m_begin += chunk;
        copied += chunk;
    }
    return static_cast<ssize_t>(copied);
}

off_t BufferedFile::seek(off_t offset, int whence) {
    // The caller's position, not the descriptor's: with a full window at 65536 and 100 bytes taken
    // it is 65636, while the descriptor stands at 131072.
    off_t current = m_bufferOffset + static_cast<off_t>(m_begin);
    off_t target;
    if (whence == SEEK_SET) {
        target = offset;
    } else if (whence == SEEK_CUR) {
        target = current + offset;
    } else if (whence == SEEK_END) {
        struct stat status {};
        if (::fstat(m_fd.get(), &status) != 0)
            return -1;
        target = status.st_size + offset;
    } else {
        return -1;
    }
    if (target < 0)
        return -1;
    // The window's end counts as inside: the next read then refills from where the descriptor
    // already is.
    if (target >= m_bufferOffset && target <= m_bufferOffset + static_cast<off_t>(m_end)) {
        m_begin = static_cast<std::size_t>(target - m_bufferOffset);
        return target;
    }
    if (::lseek(m_fd.get(), target, SEEK_SET) < 0)
        return -1;
    m_bufferOffset = target;
    m_begin = m_end = 0;
    return target;
}

} // namespace mm::decode
