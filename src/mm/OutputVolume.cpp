// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/OutputVolume.h"

#include "mm/MultimediaServices.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace mm {
namespace {

// One word for both channels, so the engine never sees a left from one write and a right from
// another.
std::atomic<std::uint32_t> g_outputVolume{kFullVolume};

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

struct Watcher {
    void (*changed)(void*);
    void* context;
};
// Held while a watcher is called, so that one that unwatches is not called afterwards.
std::mutex g_watchersMutex;
std::vector<Watcher> g_watchers;

} // namespace

std::uint32_t outputVolume() {
    return g_outputVolume.load(std::memory_order_relaxed);
}

void setOutputVolume(std::uint32_t packed) {
    if (g_outputVolume.exchange(packed, std::memory_order_relaxed) == packed)
        return;
    std::lock_guard lock(g_watchersMutex);
    for (const Watcher& watcher : g_watchers)
        watcher.changed(watcher.context);
}

void watchOutputVolume(void (*changed)(void* context), void* context) {
    std::lock_guard lock(g_watchersMutex);
    g_watchers.push_back({changed, context});
}

void unwatchOutputVolume(void* context) {
    std::lock_guard lock(g_watchersMutex);
    std::erase_if(g_watchers, [&](const Watcher& watcher) { return watcher.context == context; });
}

} // namespace mm
