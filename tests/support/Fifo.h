// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace testing_support {

// Makes a FIFO at the path; a failure fails the running test.
void makeFifo(const std::filesystem::path& path);

// Runs the call on its own thread and reports whether it returned within the deadline. A call
// that blocks on the FIFO past the deadline is released by opening the FIFO for writing and
// closing it again (its reader then sees the end of the file), so a failing test ends instead of
// hanging.
bool returnsWithin(std::chrono::milliseconds deadline, const std::filesystem::path& fifo,
                   const std::function<void()>& call);

} // namespace testing_support
