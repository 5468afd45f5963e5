// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace scratch {

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp overwrites the six X's in place, so pattern then holds the real name. On a throw the
    // destructor never runs.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary directory");
    m_path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    // Taking the error code keeps remove_all from throwing file system errors out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchDirectory::file(std::string_view name) const {
    // An absolute name would replace m_path altogether.
    return (m_path / name).string();
}

} // namespace scratch
