// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Layer3Reservoir.h"

#include "mm/decode/Layer3FrameHeader.h"
#include "os/RegularFile.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mm::decode {
namespace {

// Frames walked at most, from an index entry to the target: the index holds an entry every few
// dozen frames, and the deepest reservoir (255 bytes over frames of 3 bytes of audio data) spans
// under a hundred.
constexpr std::int64_t kMostFramesWalked = 512;

struct Frame {
    bool mpeg1 = false;
    int bytes = 0;     // the whole frame, header included
    int data = 0;      // its bytes of audio data, after the header, checksum and side information
    int reservoir = 0; // how far before its own data its audio data begins (main_data_begin)
};

// The frame starting at `bytes` (at least 8 of them), when it is a Layer III frame.
std::optional<Frame> parseFrame(const unsigned char* bytes) {
    const auto header = parseLayer3FrameHeader(bytes);
    if (!header)
        return std::nullopt;
    Frame frame;
    frame.mpeg1 = header->mpeg1;
    frame.bytes = header->bytes();
    frame.data = frame.bytes - header->sideInfoEnd();
    const unsigned char* side = bytes + 4 + (header->checksum ? 2 : 0);
    frame.reservoir = frame.mpeg1 ? (side[0] << 1) | (side[1] >> 7) : side[0];
    if (frame.data < 0)
        return std::nullopt;
    return frame;
}

// Reads the file in blocks, so that walking frame headers costs a read per block, not per frame.
class BlockReader {
public:
    explicit BlockReader(int fd) : m_fd(fd), m_block(16 * 1024) {}

    // `bytes` bytes at the offset, or nullptr past the end of the file.
    const unsigned char* at(off_t offset, std::size_t bytes) {
        if (offset < m_start || offset + static_cast<off_t>(bytes) > m_start + m_held) {
            m_start = offset;
            m_held = static_cast<off_t>(os::readAt(m_fd, m_block.data(), m_block.size(), offset));
            if (static_cast<off_t>(bytes) > m_held)
                return nullptr;
        }
        return m_block.data() + (offset - m_start);
    }

private:
    int m_fd;
    std::vector<unsigned char> m_block;
    off_t m_start = 0;
    off_t m_held = 0;
};

} // namespace

std::optional<int> layer3FramesBefore(int fd, const FrameIndex& index, std::int64_t target) {
    if (target <= 1)
        return 1;
    if (index.fill == 0 || index.step <= 0)
        return std::nullopt;
    const std::int64_t last = target - 1; // the frame before the target
    BlockReader reader(fd);
    std::vector<Frame> frames;
    for (auto entry =
             std::min<std::int64_t>(static_cast<std::int64_t>(index.fill) - 1, last / index.step);
         entry >= 0; --entry) {
        const std::int64_t first = entry * index.step;
        if (last - first >= kMostFramesWalked)
            return std::nullopt;
        // The frames from this index entry to the one before the target.
        frames.clear();
        off_t offset = index.offsets[entry];
        for (std::int64_t number = first; number <= last; ++number) {
            const unsigned char* bytes = reader.at(offset, 8);
            // Layers I and II keep no reservoir: the synthesis filter needs two frames at most.
            if (bytes && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && ((bytes[1] >> 1) & 3) > 1)
                return 2;
            auto frame = bytes ? parseFrame(bytes) : std::nullopt;
            if (!frame)
                return std::nullopt;
            frames.push_back(*frame);
            offset += frame->bytes;
        }
        // The two granules before the target's must come out right: the frame before it in
        // MPEG-1, the two frames before it in MPEG-2 and 2.5. The earliest of these draws on the
        // reservoir in the frames before it (and the later one on what is left of it).
        const std::size_t right = frames.back().mpeg1 ? 1 : 2;
        if (frames.size() < right) {
            if (first == 0)
                return static_cast<int>(frames.size());
            continue;
        }
        const auto earliest = frames.rbegin() + static_cast<std::ptrdiff_t>(right - 1);
        int covered = 0;
        int count = 0;
        for (auto at = earliest + 1; at != frames.rend() && covered < earliest->reservoir; ++at) {
            covered += at->data;
            ++count;
        }
        if (covered >= earliest->reservoir)
            return static_cast<int>(right) + count;
        if (first == 0) // the reservoir cannot reach before the first frame
            return static_cast<int>(frames.size());
    }
    return std::nullopt;
}

} // namespace mm::decode
