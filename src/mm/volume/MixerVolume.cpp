// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/MixerVolume.h"

#include "mm/volume/VolumeMapping.h"

namespace mm::volume {

MixerVolume::MixerVolume(std::unique_ptr<MixerControl> control) : m_control(std::move(control)) {}

MmResult MixerVolume::getVolume(std::uint32_t& packed) {
    MixerLevels levels{};
    if (!m_control->read(levels))
        return MMSYSERR_ERROR;
    if (m_lastWritten && m_lastWritten->levels == levels)
        packed = m_lastWritten->packed;
    else
        packed = fromMixerLevels(levels, m_control->range());
    return MMSYSERR_NOERROR;
}

MmResult MixerVolume::setVolume(std::uint32_t packed) {
    auto levels = toMixerLevels(packed, m_control->range(), m_control->channels());
    // A refused write may have left the control anywhere; reads compare its levels anyway.
    if (!m_control->write(levels))
        return MMSYSERR_ERROR;
    m_lastWritten = Written{packed, levels};
    return MMSYSERR_NOERROR;
}

} // namespace mm::volume
