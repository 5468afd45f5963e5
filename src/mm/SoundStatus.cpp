// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/SoundStatus.h"

#include <mutex>

namespace mm {
namespace {

std::mutex g_mutex;
std::string g_status;
std::string g_volume;
std::string g_soundFont;

void store(std::string& part, std::string value) {
    std::lock_guard lock(g_mutex);
    part = std::move(value);
}

std::string load(const std::string& part) {
    std::lock_guard lock(g_mutex);
    return part;
}

} // namespace

void setSoundStatus(std::string status) {
    store(g_status, std::move(status));
}

std::string soundStatus() {
    return load(g_status);
}

void setVolumeStatus(std::string status) {
    store(g_volume, std::move(status));
}

std::string volumeStatus() {
    return load(g_volume);
}

void setSoundFontStatus(std::string status) {
    store(g_soundFont, std::move(status));
}

std::string soundFontStatus() {
    return load(g_soundFont);
}

std::string soundReport() {
    std::lock_guard lock(g_mutex);
    std::string report;
    for (const std::string* part : {&g_status, &g_volume, &g_soundFont}) {
        if (part->empty())
            continue;
        if (!report.empty())
            report += "; ";
        report += *part;
    }
    return report;
}

} // namespace mm
