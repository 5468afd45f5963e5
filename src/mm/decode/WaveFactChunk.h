// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mm::decode {

// The sample count in the fact chunk of a RIFF WAVE file, if it has one. A compressed format (GSM
// 6.10, ADPCM) codes whole blocks, and only this chunk says how many of the samples in the last
// block are part of the sound.
std::optional<std::int64_t> waveFactSamples(const std::string& path);
// The same from a file open on the descriptor, read without moving its offset.
std::optional<std::int64_t> waveFactSamples(int fd);

} // namespace mm::decode
