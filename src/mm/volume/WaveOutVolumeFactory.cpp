// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/WaveOutVolumeFactory.h"

#include "mm/SoundStatus.h"
#include "mm/volume/AlsaMixerControl.h"
#include "mm/volume/MixerVolume.h"
#include "mm/volume/SoftwareVolume.h"
#include "mm/volume/VolumeStateFile.h"
#include "text/Log.h"

#include <cstdlib>
#include <string>

namespace mm::volume {
namespace {

// Turns a setting or, without one, the kind of ALSA's default device into the volume device the
// program uses, plus a line of text that says which it is. The overload without arguments reads
// the environment, calls the other one and passes the status line on before it hands over the
// device. The other goes from the requested backend to the ALSA mixer to the software volume, and
// keeps in `why` the reason that ends the software volume's status line.
constexpr const char* kOwnStream = "volume: this program's own stream";

} // namespace

// The match is exact: "ALSA" or "alsa " gives nothing, and the choice then runs as if no backend
// were set.
std::optional<VolumeBackend> parseVolumeBackend(std::string_view setting) {
    if (setting == "alsa")
        return VolumeBackend::Alsa;
    if (setting == "software")
        return VolumeBackend::Software;
    return std::nullopt;
}

const VolumeSystem& alsaVolumeSystem() {
    static const VolumeSystem system{describeAlsaDefaultControl, openAlsaOutputControl};
    return system;
}

VolumeBackend chooseVolumeBackend(std::optional<VolumeBackend> requested,
                                  const std::function<AlsaControlDescription()>& describe) {
    if (requested)
        return *requested;
    return isSoundServerControl(describe()) ? VolumeBackend::Software : VolumeBackend::Alsa;
}

OpenedVolume openWaveOutVolume(const VolumeRequest& request, std::ostream& diagnostics,
                               const VolumeSystem& system) {
    std::string why;
    // Tested before the chooser, so that the status names the setting and not a sound server as
    // the cause.
    if (request.backend == VolumeBackend::Software) {
        why = " (SORVANTI_VOLUME=software)";
    } else if (chooseVolumeBackend(request.backend, system.describeDefaultControl) ==
               VolumeBackend::Software) {
        // The server's mixer would move every program's sound, and the quit buttons would put
        // the whole desktop's volume back: the sliders move our own stream instead.
        why = " (ALSA's default device is a sound server)";
    } else {
        std::string error;
        // A request for alsa gets here on a sound server too, since the chooser hands a request
        // back unchanged.
        if (auto control = system.openMixer(error)) {
            // The name is read before the control moves into the MixerVolume.
            std::string status = "volume: ALSA mixer " + control->name();
            return {std::make_unique<MixerVolume>(std::move(control)), VolumeBackend::Alsa,
                    std::move(status)};
        }
        diagnostics << "volume: " << error
                    << (request.backend ? "; SORVANTI_VOLUME=alsa cannot be used, " : "; ")
                    << "using a software volume on the program's own output\n";
        why = " (no ALSA mixer)";
    }
    return {std::make_unique<SoftwareVolume>(request.stateFile, diagnostics),
            VolumeBackend::Software, kOwnStream + why};
}

std::unique_ptr<WaveOutVolume> openWaveOutVolume() {
    VolumeRequest request;
    request.stateFile = volumeStateFileFromEnvironment();
    // A variable set to an empty string counts as not set and logs nothing.
    if (const char* setting = std::getenv("SORVANTI_VOLUME"); setting && *setting) {
        request.backend = parseVolumeBackend(setting);
        if (!request.backend)
            text::volumeLog("SORVANTI_VOLUME=", setting,
                            " is neither alsa nor software; choosing by itself");
    }
    // The software volume keeps it to tell a state file it cannot write, for the program's life.
    static text::LogStream diagnostics;
    auto opened = openWaveOutVolume(request, diagnostics);
    setVolumeStatus(std::move(opened.status));
    return std::move(opened.device);
}

} // namespace mm::volume
