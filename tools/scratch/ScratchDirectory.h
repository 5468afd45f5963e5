// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace scratch {

// A fresh directory of its own under the system's temporary directory, named PREFIX and six
// random characters, removed with everything in it when the object ends. Throws
// std::system_error when none can be made, so that nothing runs in a directory it does not own.
class ScratchDirectory {
public:
    explicit ScratchDirectory(std::string_view prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The full path of a file in the directory.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

} // namespace scratch
