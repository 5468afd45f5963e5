// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/QuitRequest.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace os {
namespace {

std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "used from a signal handler");

// Its read end is polled, never read: one byte keeps it readable for good.
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_prepared{false};

} // namespace

void prepareQuitRequests() {
    if (g_prepared.load())
        return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0)
        g_prepared.store(true);
}

void requestQuit() noexcept {
    const int saved = errno;
    if (!g_requested.exchange(true) && g_prepared.load()) {
        const char byte = 1;
        [[maybe_unused]] auto written = ::write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

bool quitRequested() noexcept {
    return g_requested.load();
}

int quitRequestDescriptor() noexcept {
    return g_prepared.load() ? g_pipe[0] : -1;
}

} // namespace os
