// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/volume/AlsaDefaultControl.h"
#include "mm/volume/MixerControl.h"

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mm::volume {

enum class VolumeBackend { Alsa, Software };

// The value of SORVANTI_VOLUME: "alsa" or "software"; anything else is not a backend.
std::optional<VolumeBackend> parseVolumeBackend(std::string_view setting);

struct VolumeRequest {
    // None: the software volume when ALSA's default device is a sound server's plugin, else the
    // ALSA mixer when the default card has one, else the software volume.
    std::optional<VolumeBackend> backend;
    // Where the software volume is kept.
    std::optional<std::filesystem::path> stateFile;
};

// What the choice asks of the sound system; tests give descriptions and mixers of their own.
struct VolumeSystem {
    std::function<AlsaControlDescription()> describeDefaultControl;
    // The default device's playback control, or nothing with the reason in the string.
    std::function<std::unique_ptr<MixerControl>(std::string&)> openMixer;
};

// The real ALSA.
const VolumeSystem& alsaVolumeSystem();

// Which backend to try before opening anything: the one asked for, else the software volume on a
// sound server (whose mixer is the whole desktop's master volume) and the ALSA mixer elsewhere.
// `describe` is asked only when nothing was asked for.
VolumeBackend chooseVolumeBackend(std::optional<VolumeBackend> requested,
                                  const std::function<AlsaControlDescription()>& describe);

struct OpenedVolume {
    std::unique_ptr<WaveOutVolume> device;
    VolumeBackend backend;
    // Which volume the sliders move, in one line for the about box ("volume: ...").
    std::string status;
};

// Never fails: when the ALSA mixer cannot be opened, the software volume stands in and one line
// on diagnostics says why. On a sound server the mixer is never opened unless asked for.
OpenedVolume openWaveOutVolume(const VolumeRequest& request, std::ostream& diagnostics,
                               const VolumeSystem& system = alsaVolumeSystem());

// The wave-out volume of the desktop program: SORVANTI_VOLUME picks the backend, the software
// volume lives in the user's state directory, messages go to standard error, and the sound
// status (mm::volumeStatus) says which volume is in use.
std::unique_ptr<WaveOutVolume> openWaveOutVolume();

} // namespace mm::volume
