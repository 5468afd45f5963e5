// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Services.h"

#include "mm/MultimediaServices.h"
#include "os/OsServices.h"
#include "ui/WindowSystem.h"

namespace services {
namespace {

// Remembers the installed set, while install() also hands each pointer to its layer, so both
// change together.
Services g_installed;

void install(const Services& services) {
    g_installed = services;
    ui::setWindowSystem(services.windows);
    mm::setMultimediaServices(services.mci, services.volume);
    os::setOsServices(services.files, services.processes);
}

} // namespace

Services installed() {
    return g_installed;
}

// The old set is copied into m_previous before install() overwrites it; the destructor needs that
// copy to put it back.
ScopedServices::ScopedServices(const Services& services) : m_previous(g_installed) {
    install(services);
}

ScopedServices::~ScopedServices() {
    install(m_previous);
}

} // namespace services
