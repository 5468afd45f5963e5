#include "desktop/DesktopServices.h"

#include "mm/DeferredMciService.h"
#include "mm/MultimediaServices.h"
#include "mm/SoundModule.h"
#include "mm/volume/WaveOutVolumeFactory.h"

#include <iostream>

namespace desktop {
namespace {

// The MCI command interpreter from the sound module (on SDL, or the silent sink when there is
// no device), and the device volume (the ALSA mixer, or the software volume of our own output),
// which the dialog reads as it starts.
class InstalledServices final : public DesktopServices {
public:
    InstalledServices()
        : m_mci(mm::loadProgramSoundModule, std::cerr), m_volume(mm::volume::openWaveOutVolume()),
          m_services(m_mci, *m_volume) {}

    void startSound() override { m_mci.startLoading(); }

private:
    mm::DeferredMciService m_mci;
    std::unique_ptr<mm::WaveOutVolume> m_volume;
    mm::ScopedServices m_services;
};

} // namespace

std::unique_ptr<DesktopServices> installDesktopServices() {
    return std::make_unique<InstalledServices>();
}

} // namespace desktop
