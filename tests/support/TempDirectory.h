// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScratchDirectory.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// The whole content of a file, byte for byte; empty when it cannot be read (tests poll for files
// that do not exist yet).
std::string readFile(const std::filesystem::path& path);

// Replaces the file with exactly these bytes; a failure fails the running test.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// A fresh directory of one test, removed with everything in it afterwards. Throws when none can
// be made, which fails the test before it runs anywhere else.
class TempDirectory : public scratch::ScratchDirectory {
public:
    TempDirectory() : ScratchDirectory("sorvanti-test-") {}

    // Writes the bytes exactly as given and returns the file's full path.
    std::string write(std::string_view name, std::string_view bytes) const;
};

} // namespace testing_support
