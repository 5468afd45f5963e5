// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mm::decode {

enum class MediaKind {
    Missing, // no such file, or not a regular file
    Wave,    // RIFF WAVE
    Mpeg,    // MPEG audio: an ID3v2 tag or a frame header at the start, or frames after junk
    Midi,    // a Standard MIDI File or RIFF RMID
    Unknown, // anything else; libsndfile may still read it
};

// Looks at the first bytes of the file, and for MPEG frames in its first 64 KiB.
MediaKind probeMedia(const std::string& path);
// The same for a file open on the descriptor, read without moving its offset.
MediaKind probeMedia(int fd);

} // namespace mm::decode
