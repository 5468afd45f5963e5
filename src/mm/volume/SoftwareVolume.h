// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace mm::volume {

// The wave-out volume of device 0 where no mixer is at hand: the audio engine applies it to the
// program's own output (mm::outputVolume), and a state file keeps it, so that it outlives the
// program as a device's volume would. A missing or unreadable file, or one not understood, starts
// at full volume (0xFFFFFFFF) and is replaced at the next change.
class SoftwareVolume : public WaveOutVolume {
public:
    // stateFile: where the volume is kept; none keeps it for this run only. Problems with the file
    // are told once, in one line, on diagnostics.
    SoftwareVolume(std::optional<std::filesystem::path> stateFile, std::ostream& diagnostics);
    // The program's output goes back to full volume.
    ~SoftwareVolume() override;
    SoftwareVolume(const SoftwareVolume&) = delete;
    SoftwareVolume& operator=(const SoftwareVolume&) = delete;

    MmResult getVolume(std::uint32_t& packed) override;
    // Applies the volume at once. A file that cannot be written is told on diagnostics, not to the
    // caller: the volume is set, it only will not outlive this run.
    MmResult setVolume(std::uint32_t packed) override;

private:
    std::optional<std::filesystem::path> m_stateFile;
    std::ostream& m_diagnostics;
    std::uint32_t m_value = kFullVolume;
    std::optional<std::uint32_t> m_kept; // what the file holds, when known
    bool m_toldWriteFailure = false;
};

} // namespace mm::volume
