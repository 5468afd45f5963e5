// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/RegularFile.h"

#include "os/FileDescriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

int openRegularFileForReading(const std::string& path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open; it means nothing for a
    // regular file, and is cleared below so that later reads behave as usual.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat status {};
    int refusal = 0;
    if (::fstat(fd, &status) != 0)
        refusal = errno;
    else if (S_ISDIR(status.st_mode))
        refusal = EISDIR;
    else if (!S_ISREG(status.st_mode))
        refusal = EINVAL;
    else if (int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refusal = errno;
    if (refusal != 0) {
        ::close(fd);
        errno = refusal;
        return -1;
    }
    return fd;
}

std::string fileErrorText(int error) {
    if (error == EINVAL)
        return "not a regular file";
    return std::strerror(error);
}

bool isReadableRegularFile(const std::string& path) {
    return FileDescriptor(openRegularFileForReading(path)).isOpen();
}

std::size_t readAt(int fd, void* destination, std::size_t bytes, off_t offset) {
    auto* bytesOut = static_cast<unsigned char*>(destination);
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t read =
            ::pread(fd, bytesOut + got, bytes - got, offset + static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return got;
}

} // namespace os
