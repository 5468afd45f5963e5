// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/MemoryUse.h"

#include <cstddef>
#include <fstream>
#include <malloc.h>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define SORVANTI_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SORVANTI_ASAN 1
#endif
#endif

#ifdef SORVANTI_ASAN
// From the sanitizer runtime; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {
namespace {

std::int64_t statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stoll(line.substr(field.size() + 1));
    return -1;
}

std::int64_t heapBytes() {
#ifdef SORVANTI_ASAN
    // AddressSanitizer has its own allocator; glibc's statistics would not see it.
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 info = mallinfo2();
    // Small blocks in the arenas, and large ones mapped on their own.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

} // namespace

MemoryUse memoryUse() {
    return {heapBytes(), statusKb("VmRSS"), statusKb("VmHWM")};
}

} // namespace soak
