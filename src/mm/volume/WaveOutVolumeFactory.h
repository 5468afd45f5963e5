#pragma once

#include "mm/MultimediaServices.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>

namespace mm::volume {

enum class VolumeBackend { Alsa, Software };

// The value of SORVANTI_VOLUME: "alsa" or "software"; anything else is not a backend.
std::optional<VolumeBackend> parseVolumeBackend(std::string_view setting);

struct VolumeRequest {
    // None: the ALSA mixer when the default card has one, else the software volume.
    std::optional<VolumeBackend> backend;
    // Where the software volume is kept.
    std::optional<std::filesystem::path> stateFile;
};

struct OpenedVolume {
    std::unique_ptr<WaveOutVolume> device;
    VolumeBackend backend;
};

// Never fails: when the ALSA mixer cannot be opened, the software volume stands in and one line
// on diagnostics says why.
OpenedVolume openWaveOutVolume(const VolumeRequest& request, std::ostream& diagnostics);

// The wave-out volume of the desktop program: SORVANTI_VOLUME picks the backend, the software
// volume lives in the user's state directory, and messages go to standard error.
std::unique_ptr<WaveOutVolume> openWaveOutVolume();

} // namespace mm::volume
