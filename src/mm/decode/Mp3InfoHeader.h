// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace mm::decode {

// The Xing/Info or VBRI header that encoders write into the first frame of an MP3, read from the
// file open on the descriptor (without moving its offset).
struct Mp3InfoHeader {
    std::int64_t frames = 0; // MPEG frames after the header's own
    int samplesPerFrame = 0; // 1152 for MPEG-1 Layer III, 576 for MPEG-2 and 2.5
    int rate = 0;            // of the header's frame
};

// The header, only when it counts both frames and bytes and its byte count is the file's audio
// as it stands (after an ID3v2 tag, before an ID3v1 tag): a header copied from another file, or
// the first of several files joined, counts other frames than these and is not returned. Nothing
// also for a file it cannot tell about (no header, junk before the first frame, an APE tag).
std::optional<Mp3InfoHeader> readMatchingInfoHeader(int fd);

} // namespace mm::decode
