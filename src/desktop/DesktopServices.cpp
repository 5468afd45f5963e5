// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopServices.h"

#include "mm/DeferredMciService.h"
#include "mm/SoundModule.h"
#include "mm/volume/WaveOutVolumeFactory.h"
#include "os/OsServices.h"
#include "services/Services.h"
#include "text/Log.h"

namespace desktop {
namespace {

// The MCI command interpreter from the sound module (on SDL, or the silent sink when there is
// no device), the device volume (the ALSA mixer, or the software volume of our own output),
// which the dialog reads as it starts, and the system's own files and processes.
class InstalledServices final : public DesktopServices {
public:
    explicit InstalledServices(ui::WindowSystem& windows)
        : m_mci(mm::loadProgramSoundModule, m_soundLines),
          m_volume(mm::volume::openWaveOutVolume()),
          m_installed({.windows = &windows,
                       .mci = &m_mci,
                       .volume = m_volume.get(),
                       .files = &os::systemFileOperations(),
                       .processes = &os::systemProcessLauncher()}) {}

    void startSound() override { m_mci.startLoading(); }

private:
    text::LogStream m_soundLines; // the sound output's lines, while the MCI service lives
    mm::DeferredMciService m_mci;
    std::unique_ptr<mm::WaveOutVolume> m_volume;
    services::ScopedServices m_installed;
};

} // namespace

std::unique_ptr<DesktopServices> installDesktopServices(ui::WindowSystem& windows) {
    return std::make_unique<InstalledServices>(windows);
}

} // namespace desktop
