// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mm::decode {

enum class MediaKind {
    Wave,    // RIFF WAVE
    Mpeg,    // MPEG audio: an ID3v2 tag or a frame header at the start, or frames after junk
    Midi,    // a Standard MIDI File or RIFF RMID
    Unknown, // anything else; libsndfile may still read it
};

// Looks at the first bytes of the file open on the descriptor, and for MPEG frames in its first
// 64 KiB, read without moving the descriptor's offset. (There is no form that takes a name: the
// file looked at must be the one then decoded, so callers open it once and pass the descriptor.)
MediaKind probeMedia(int fd);

} // namespace mm::decode
