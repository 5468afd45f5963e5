// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace mm::volume {

// What matters about one simple mixer element when choosing the control for the output volume.
struct MixerElementInfo {
    std::string name;
    unsigned index = 0;
    bool hasPlaybackVolume = false;
};

// The control that stands for the whole output: "Master", else "PCM", else the first element
// with a playback volume (index 0 preferred for the two names). None when no element has a
// playback volume.
std::optional<std::size_t> chooseOutputElement(std::span<const MixerElementInfo> elements);

} // namespace mm::volume
