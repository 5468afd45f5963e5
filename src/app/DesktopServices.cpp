#include "app/DesktopServices.h"

#include "mm/MultimediaServices.h"
#include "mm/audio/SinkFactory.h"
#include "mm/decode/SynthPool.h"
#include "mm/mci/MciInterpreter.h"
#include "mm/volume/WaveOutVolumeFactory.h"

namespace desktop {
namespace {

// The MCI command interpreter on the sound output (SDL, or the silent sink when there is no
// device), and the device volume (the ALSA mixer, or the software volume of our own output).
class InstalledServices final : public DesktopServices {
public:
    InstalledServices()
        : m_mci(mm::audio::createSink(mm::audio::sinkKindFromEnvironment())),
          m_volume(mm::volume::openWaveOutVolume()), m_services(m_mci, *m_volume) {
        // Loading the SoundFont takes tens of milliseconds: do it in the background now rather
        // than when the first MIDI song opens.
        mm::decode::SynthPool::instance().preload(m_mci.engine().rate());
    }

private:
    mm::mci::MciInterpreter m_mci;
    std::unique_ptr<mm::WaveOutVolume> m_volume;
    mm::ScopedServices m_services;
};

} // namespace

std::unique_ptr<DesktopServices> installDesktopServices() {
    return std::make_unique<InstalledServices>();
}

} // namespace desktop
