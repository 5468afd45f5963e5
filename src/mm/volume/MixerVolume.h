// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/volume/MixerControl.h"

#include <memory>
#include <optional>

namespace mm::volume {

// The wave-out volume of device 0 on a mixer control. A value written is read back unchanged as
// long as the control still holds the levels it was given, although the control has fewer steps
// than a word; once another program moves the control, reads show the control's own levels.
class MixerVolume : public WaveOutVolume {
public:
    explicit MixerVolume(std::unique_ptr<MixerControl> control);

    MmResult getVolume(std::uint32_t& packed) override;
    MmResult setVolume(std::uint32_t packed) override;

    const MixerControl& control() const { return *m_control; }

private:
    struct Written {
        std::uint32_t packed;
        MixerLevels levels;
    };

    std::unique_ptr<MixerControl> m_control;
    std::optional<Written> m_lastWritten;
};

} // namespace mm::volume
