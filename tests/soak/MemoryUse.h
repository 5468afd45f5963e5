// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace soak {

// How much memory the process uses now.
struct MemoryUse {
    std::int64_t heapBytes = 0;  // allocated and not yet freed, by malloc and new
    std::int64_t residentKb = 0; // resident set
    std::int64_t peakResidentKb = 0;
};

MemoryUse memoryUse();

} // namespace soak
