// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/MixerElementChoice.h"

#include <array>
#include <string_view>

namespace mm::volume {

// Picks the output element in two passes: by preferred name, where any usable "Master" beats every
// "PCM", then the first element with a playback volume.
std::optional<std::size_t> chooseOutputElement(std::span<const MixerElementInfo> elements) {
    constexpr std::array<std::string_view, 2> kPreferred{"Master", "PCM"};
    for (auto preferred : kPreferred) {
        std::optional<std::size_t> found;
        for (std::size_t at = 0; at < elements.size(); ++at) {
            const auto& element = elements[at];
            if (!element.hasPlaybackVolume || element.name != preferred)
                continue;
            // The lowest mixer index wins, not the list position: "Master" entries with indexes 1
            // and 0 give the second.
            if (!found || element.index < elements[*found].index)
                found = at;
        }
        if (found)
            return found;
    }
    for (std::size_t at = 0; at < elements.size(); ++at) {
        if (elements[at].hasPlaybackVolume)
            return at;
    }
    return std::nullopt;
}

} // namespace mm::volume
