#include "mm/SoundStatus.h"

#include <mutex>

namespace mm {
namespace {

std::mutex g_mutex;
std::string g_status;

} // namespace

void setSoundStatus(std::string status) {
    std::lock_guard lock(g_mutex);
    g_status = std::move(status);
}

std::string soundStatus() {
    std::lock_guard lock(g_mutex);
    return g_status;
}

} // namespace mm
