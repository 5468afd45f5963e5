#include "mm/volume/WaveOutVolumeFactory.h"

#include "mm/volume/AlsaMixerControl.h"
#include "mm/volume/MixerVolume.h"
#include "mm/volume/SoftwareVolume.h"
#include "mm/volume/VolumeStateFile.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace mm::volume {

std::optional<VolumeBackend> parseVolumeBackend(std::string_view setting) {
    if (setting == "alsa")
        return VolumeBackend::Alsa;
    if (setting == "software")
        return VolumeBackend::Software;
    return std::nullopt;
}

OpenedVolume openWaveOutVolume(const VolumeRequest& request, std::ostream& diagnostics) {
    if (request.backend != VolumeBackend::Software) {
        std::string error;
        if (auto control = openAlsaOutputControl(error))
            return {std::make_unique<MixerVolume>(std::move(control)), VolumeBackend::Alsa};
        diagnostics << "volume: " << error
                    << (request.backend ? "; SORVANTI_VOLUME=alsa cannot be used, " : "; ")
                    << "using a software volume on the program's own output\n";
    }
    return {std::make_unique<SoftwareVolume>(request.stateFile, diagnostics),
            VolumeBackend::Software};
}

std::unique_ptr<WaveOutVolume> openWaveOutVolume() {
    VolumeRequest request;
    request.stateFile = volumeStateFileFromEnvironment();
    if (const char* setting = std::getenv("SORVANTI_VOLUME"); setting && *setting) {
        request.backend = parseVolumeBackend(setting);
        if (!request.backend)
            std::cerr << "volume: SORVANTI_VOLUME=" << setting
                      << " is neither alsa nor software; choosing by itself\n";
    }
    return openWaveOutVolume(request, std::cerr).device;
}

} // namespace mm::volume
