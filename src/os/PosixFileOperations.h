#pragma once

#include "os/OsServices.h"

namespace os {

// Files on the local file system through the POSIX calls.
class PosixFileOperations : public FileOperations {
public:
    bool copyFileNoOverwrite(std::string_view source, std::string_view target) override;
    bool deleteFile(std::string_view path) override;
};

} // namespace os
