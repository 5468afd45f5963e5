// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace os {

// Opens a file for reading only when it is a regular file, without ever blocking: a FIFO, a
// device or a folder named like a list, a song, a SoundFont or a state file would otherwise hang
// the open or the first read. Returns the descriptor (close-on-exec, in blocking mode again), or
// -1 with errno set; anything but a regular file (also behind a symbolic link) fails with EISDIR
// for a folder and EINVAL otherwise, which callers treat as they treat an unreadable file.
int openRegularFileForReading(const std::string& path);

// Why a file could not be opened or read, for a message: "not a regular file" for the refusal
// above (EINVAL), the system's text for any other error number.
std::string fileErrorText(int error);

// Whether openRegularFileForReading would succeed now; errno says why not. For libraries that
// take a file name and open it themselves.
bool isReadableRegularFile(const std::string& path);

// Reads up to `bytes` bytes at the offset without moving the descriptor's own offset, retrying
// interrupted reads. Returns how many were read: fewer only at the end of the file or on an error.
std::size_t readAt(int fd, void* destination, std::size_t bytes, off_t offset);

} // namespace os
