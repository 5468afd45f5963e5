#include "os/RegularFile.h"

#include <cerrno>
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

bool isReadableRegularFile(const std::string& path) {
    int fd = openRegularFileForReading(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace os
