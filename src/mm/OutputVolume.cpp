// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/OutputVolume.h"

#include "mm/MultimediaServices.h"

#include <atomic>

namespace mm {
namespace {

// One word for both channels, so the engine never sees a left from one write and a right from
// another.
std::atomic<std::uint32_t> g_outputVolume{kFullVolume};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

} // namespace

std::uint32_t outputVolume() {
    return g_outputVolume.load(std::memory_order_relaxed);
}

void setOutputVolume(std::uint32_t packed) {
    g_outputVolume.store(packed, std::memory_order_relaxed);
}

} // namespace mm
