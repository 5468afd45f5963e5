// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "os/OsServices.h"

#include <string_view>

namespace os {

// Files on the local file system through the POSIX calls. Each failure is also told once in the
// program's log as "sorvanti: FILE: the system's reason", since the player's own box has no room
// for why.
class PosixFileOperations : public FileOperations {
public:
    bool copyFileNoOverwrite(std::string_view source, std::string_view target) override;
    bool deleteFile(std::string_view path) override;

private:
    // Tells the failure with errno's reason and returns false.
    bool fail(std::string_view file, int error);
    // The same for a source refused by the regular-file check: "not a regular file" there.
    bool failSource(std::string_view file, int error);
};

} // namespace os
