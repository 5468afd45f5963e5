// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/fake/RecordingVolume.h"

#include <cstdio>

namespace mm::fake {

// Reads give back the last accepted write, or the startup value before there is one; a refused
// read leaves the caller's variable untouched.
MmResult RecordingVolume::getVolume(std::uint32_t& packed) {
    if (m_failReads)
        return MMSYSERR_ERROR;
    packed = m_value;
    return MMSYSERR_NOERROR;
}

MmResult RecordingVolume::setVolume(std::uint32_t packed) {
    MmResult result = m_failWrites ? MMSYSERR_ERROR : MMSYSERR_NOERROR;
    // A refused write is still recorded here and logged below.
    m_writes.push_back(packed);
    if (!m_failWrites)
        m_value = packed;
    if (m_log) {
        char line[48];
        std::snprintf(line, sizeof line, "volume set 0x%08X -> %u", packed, result);
        m_log->add(line);
    }
    return result;
}

} // namespace mm::fake
