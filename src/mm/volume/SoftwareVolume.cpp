// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/SoftwareVolume.h"

#include "mm/OutputVolume.h"
#include "mm/volume/VolumeStateFile.h"

#include <ostream>

namespace mm::volume {

// Keeps the volume in memory, applies it to the program's own output and mirrors it in a state
// file. The constructor loads the saved value, setVolume applies a new one before trying to save
// it, and the destructor restores full output. File trouble goes to the diagnostics stream and
// never fails a call.
SoftwareVolume::SoftwareVolume(std::optional<std::filesystem::path> stateFile,
                               std::ostream& diagnostics)
    : m_stateFile(std::move(stateFile)), m_diagnostics(diagnostics) {
    if (!m_stateFile) {
        m_diagnostics << "volume: no state directory (neither XDG_STATE_HOME nor HOME is "
                         "set); the volume is kept for this run only\n";
    } else {
        std::uint32_t packed = kFullVolume;
        std::string reason;
        switch (readVolumeState(*m_stateFile, packed, &reason)) {
        case StateRead::Read:
            m_value = packed;
            // Noting what the file holds spares a write when the same volume is set again.
            m_kept = packed;
            break;
        case StateRead::Missing:
            break;
        case StateRead::NotUnderstood:
            m_diagnostics << "volume: " << m_stateFile->string()
                          << " does not hold a volume; starting at full volume\n";
            break;
        case StateRead::Unreadable:
            m_diagnostics << "volume: cannot read " << m_stateFile->string() << " (" << reason
                          << "); starting at full volume\n";
            break;
        }
    }
    // Runs on every path above, so the output also gets the full-volume default when nothing was
    // loaded.
    setOutputVolume(m_value);
}

SoftwareVolume::~SoftwareVolume() {
    setOutputVolume(kFullVolume);
}

MmResult SoftwareVolume::getVolume(std::uint32_t& packed) {
    packed = m_value;
    return MMSYSERR_NOERROR;
}

MmResult SoftwareVolume::setVolume(std::uint32_t packed) {
    m_value = packed;
    setOutputVolume(packed);
    // Every repaint of a balance trackbar sets the volume again; only a change touches the disk.
    if (!m_stateFile || m_kept == packed)
        return MMSYSERR_NOERROR;
    std::string error;
    if (writeVolumeState(*m_stateFile, packed, error)) {
        // Updated only after a successful write. After a failure the next call tries again, even
        // with the same volume.
        m_kept = packed;
        // A success re-arms the message: repeated failures are told once, but a failure after a
        // later success is told again.
        m_toldWriteFailure = false;
    } else if (!m_toldWriteFailure) {
        m_toldWriteFailure = true;
        m_diagnostics << "volume: " << error << "; the volume will not outlive this run\n";
    }
    return MMSYSERR_NOERROR;
}

} // namespace mm::volume
