// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/SoundStatus.h"

#include <mutex>

namespace mm {
namespace {

// A sound module still loading when the program ends is left to its thread (see
// DeferredMciService), which may still write its status while the program's statics are destroyed:
// the parts live until the process is gone.
struct Parts {
    std::mutex mutex;
    std::string status;
    std::string volume;
    std::string soundFont;
};

Parts& parts() {
    static Parts* const held = new Parts;
    return *held;
}

void store(std::string& part, std::string value) {
    std::lock_guard lock(parts().mutex);
    part = std::move(value);
}

std::string load(const std::string& part) {
    std::lock_guard lock(parts().mutex);
    return part;
}

} // namespace

void setSoundStatus(std::string status) {
    store(parts().status, std::move(status));
}

std::string soundStatus() {
    return load(parts().status);
}

void setVolumeStatus(std::string status) {
    store(parts().volume, std::move(status));
}

std::string volumeStatus() {
    return load(parts().volume);
}

void setSoundFontStatus(std::string status) {
    store(parts().soundFont, std::move(status));
}

std::string soundFontStatus() {
    return load(parts().soundFont);
}

std::string soundReport() {
    Parts& held = parts();
    std::lock_guard lock(held.mutex);
    std::string report;
    for (const std::string* part : {&held.status, &held.volume, &held.soundFont}) {
        if (part->empty())
            continue;
        if (!report.empty())
            report += "; ";
        report += *part;
    }
    return report;
}

} // namespace mm
