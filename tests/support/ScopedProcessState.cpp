// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScopedProcessState.h"

#include <cstdlib>
#include <utility>

namespace testing_support {
namespace {

// Guards that change process-wide state, the working directory or one environment variable, and
// undo the change in their destructors. Each constructor saves the old value before setting the
// new one; an empty optional stands for a variable that is absent, both when setting and when
// restoring.
void putVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

} // namespace

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& directory)
    : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // With an error_code a failed restore, such as a folder deleted meanwhile, does not throw out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name,
                                                     const std::optional<std::string>& value)
    : m_name(std::move(name)) {
    // The value is copied before putVariable runs, because setenv may invalidate the pointer
    // getenv gave.
    if (const char* old = std::getenv(m_name.c_str()))
        m_previous = old;
    putVariable(m_name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    putVariable(m_name, m_previous);
}

} // namespace testing_support
