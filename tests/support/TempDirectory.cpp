// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempDirectory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace testing_support {

// Moves whole files in binary mode, so line ends and zero bytes pass through unchanged.
// TempDirectory::write resolves a name inside its folder and hands the bytes to writeFile.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers open and
    // write.
    if (!out)
        ADD_FAILURE() << "cannot write " << path;
}

std::string TempDirectory::write(std::string_view name, std::string_view bytes) const {
    auto path = file(name);
    writeFile(path, bytes);
    return path;
}

} // namespace testing_support
