// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>

namespace mm::decode {

// Where frames start: offsets[i] is the byte offset of frame i * step (frames counted from the
// first audio frame), as libmpg123's seek index holds them.
struct FrameIndex {
    const off_t* offsets = nullptr;
    std::int64_t step = 0;
    std::size_t fill = 0;
};

// How many frames before frame `target` of the Layer III file open on the descriptor must be
// decoded for `target` to come out exactly as when the file is decoded from its start. The two
// granules before the target's must decode correctly: the target's first granule overlaps the
// one before it, and the synthesis filter goes on from that one, which overlapped the one before
// it in turn. That is the frame before the target in MPEG-1 (two granules a frame), the two
// frames before it in MPEG-2 and 2.5. Those draw on up to 511 bytes (255 in MPEG-2 and 2.5) of
// the bit reservoir, which reaches into the frames before them: a few at normal rates, dozens in
// a quiet low-rate passage. Read from the frames' headers and side information (not decoded); two
// for Layers I and II, which keep no reservoir. Nothing when the frames there cannot be told (junk
// or damage between them, an index that does not reach), so that the caller can decode a generous
// number instead.
std::optional<int> layer3FramesBefore(int fd, const FrameIndex& index, std::int64_t target);

} // namespace mm::decode
