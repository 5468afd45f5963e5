// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace mm::decode {

// The MIDI program numbers (0-127) a list's songs choose, whatever the bank.
using Programs = std::bitset<128>;

// A SoundFont 2 file as FluidSynth is shown it: the same bytes up to its preset data, then preset
// data that holds only the presets of some program numbers (in every bank), with every instrument
// and sample header as they were. FluidSynth builds the zones of an instrument only for the
// presets that use it, and a General MIDI SoundFont's instruments and their zones are most of
// what it holds in memory for the SoundFont; a song that can only ever choose presets of its own
// program numbers (and FluidSynth's fall-backs, always program 0 of bank 0 or of the drum bank)
// sounds the same with this view as with the whole file, sample for sample.
class SoundFontSubset {
public:
    // The view of the file open on `fd`, or nothing when the file is not laid out as one (a
    // RIFF "sfbk" form whose last chunk is the preset data, in the usual order, with indices
    // that hold together): such a file is shown to FluidSynth as it is.
    static std::optional<SoundFontSubset> make(int fd, const Programs& programs);

    // The view's size in bytes.
    off_t size() const { return m_kept + static_cast<off_t>(m_presetData.size()); }
    // Reads up to `bytes` bytes of the view at `offset`; how many were read.
    std::size_t read(int fd, void* destination, std::size_t bytes, off_t offset) const;
    // How many presets the view holds, of how many in the file.
    std::size_t presets() const { return m_presets; }
    std::size_t presetsInFile() const { return m_presetsInFile; }

private:
    off_t m_kept = 0;                       // the file's bytes up to its preset data
    std::uint8_t m_riffSize[4]{};           // the RIFF form's size for the view
    std::vector<std::uint8_t> m_presetData; // the preset data's chunk, rebuilt
    std::size_t m_presets = 0;
    std::size_t m_presetsInFile = 0;
};

} // namespace mm::decode
