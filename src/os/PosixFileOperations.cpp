// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/PosixFileOperations.h"

#include "os/FileDescriptor.h"
#include "os/RegularFile.h"
#include "text/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

// Where a copy failed, for the message: reading the source or writing the target.
enum class Side { Source, Target };

bool writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        auto written = ::write(fd, bytes, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

bool copyContents(int from, int to, Side& failed) {
    char buffer[64 * 1024];
    while (true) {
        auto got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failed = Side::Source;
            return false;
        }
        if (got == 0)
            return true;
        if (!writeAll(to, buffer, static_cast<std::size_t>(got))) {
            failed = Side::Target;
            return false;
        }
    }
}

} // namespace

bool PosixFileOperations::copyFileNoOverwrite(std::string_view source, std::string_view target) {
    std::string sourcePath(source);
    std::string targetPath(target);
    // A FIFO named like the list must not block the open: only a regular file is copied, and it
    // is read from the descriptor that was checked, never opened again by its name.
    FileDescriptor from(openRegularFileForReading(sourcePath));
    if (!from.isOpen())
        return failSource(source, errno);
    struct stat status {};
    if (::fstat(from.get(), &status) != 0)
        return fail(source, errno);
    // O_EXCL makes the refusal atomic: an existing target, even one that appears meanwhile, is
    // never opened for writing.
    FileDescriptor to(
        ::open(targetPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777));
    if (!to.isOpen())
        return fail(target, errno);
    Side failed = Side::Target;
    bool copied = copyContents(from.get(), to.get(), failed);
    int error = errno;
    if (!to.close() && copied) {
        copied = false; // a full disk may show only here
        failed = Side::Target;
        error = errno;
    }
    if (!copied) {
        ::unlink(targetPath.c_str()); // the half-written copy is ours to remove
        return fail(failed == Side::Source ? source : target, error);
    }
    return true;
}

bool PosixFileOperations::deleteFile(std::string_view path) {
    std::string name(path);
    return ::unlink(name.c_str()) == 0 || fail(path, errno);
}

bool PosixFileOperations::failSource(std::string_view file, int error) {
    text::programLog(file, ": ", fileErrorText(error));
    return false;
}

bool PosixFileOperations::fail(std::string_view file, int error) {
    text::programLog(file, ": ", std::strerror(error));
    return false;
}

} // namespace os
