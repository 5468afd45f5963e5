// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Mp3InfoHeader.h"

#include "mm/decode/Layer3FrameHeader.h"
#include "os/RegularFile.h"

#include <array>
#include <cstring>
#include <sys/stat.h>

namespace mm::decode {
namespace {

// Decides from a few small reads whether an MP3's own header can stand in for counting its frames.
// readMatchingInfoHeader finds the first frame through audioStart, takes the frame and byte counts
// from a Xing, Info or VBRI layout, and returns them only when the byte count agrees with the
// audio measured from the file size. Every doubt, a failed read included, ends in nullopt.
bool tagAt(int fd, off_t offset, const char* tag) {
    const std::size_t size = std::strlen(tag);
    std::array<char, 16> bytes{};
    return offset >= 0 && os::readAt(fd, bytes.data(), size, offset) == size &&
           std::memcmp(bytes.data(), tag, size) == 0;
}

// Where the first frame starts: after an ID3v2 tag (and its footer), else at 0.
std::optional<off_t> audioStart(int fd, off_t fileSize) {
    std::array<unsigned char, 10> tag{};
    if (os::readAt(fd, tag.data(), tag.size(), 0) != tag.size())
        return std::nullopt;
    if (std::memcmp(tag.data(), "ID3", 3) != 0)
        return 0;
    off_t size = 0;
    for (int index = 6; index < 10; ++index) {
        // The tag size is four bytes of seven bits each, so a set high bit means it is no size.
        // Bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, and the audio starts at 267, or at 277 with a
        // footer.
        if (tag[static_cast<std::size_t>(index)] & 0x80)
            return std::nullopt;
        size = (size << 7) | tag[static_cast<std::size_t>(index)];
    }
    const off_t start = 10 + size + ((tag[5] & 0x10) ? 10 : 0);
    if (start >= fileSize)
        return std::nullopt;
    return start;
}

} // namespace

std::optional<Mp3InfoHeader> readMatchingInfoHeader(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < 128)
        return std::nullopt;
    const off_t fileSize = status.st_size;
    const auto start = audioStart(fd, fileSize);
    if (!start)
        return std::nullopt;

    // Room for the furthest VBRI field, which ends at 36 + 18 = 54.
    std::array<unsigned char, 192> frame{};
    if (os::readAt(fd, frame.data(), frame.size(), *start) != frame.size())
        return std::nullopt;
    const auto frameHeader = parseLayer3FrameHeader(frame.data());
    if (!frameHeader)
        return std::nullopt;
    Mp3InfoHeader header;
    header.rate = frameHeader->rate;
    header.samplesPerFrame = frameHeader->samplesPerFrame();

    std::int64_t bytes = -1;
    const auto xing = static_cast<std::size_t>(frameHeader->sideInfoEnd());
    if (std::memcmp(&frame[xing], "Xing", 4) == 0 || std::memcmp(&frame[xing], "Info", 4) == 0) {
        const std::uint32_t flags = bigEndian(&frame[xing + 4]);
        // A Xing field is present only when its flag is set, so the offsets 8 and 12 below hold
        // only with both flags.
        if ((flags & 3) != 3) // frames and bytes, both needed
            return std::nullopt;
        header.frames = bigEndian(&frame[xing + 8]);
        bytes = bigEndian(&frame[xing + 12]);
    } else if (constexpr std::size_t vbri = 4 + 32; std::memcmp(&frame[vbri], "VBRI", 4) == 0) {
        // VBRI stores the bytes before the frames, the reverse of Xing.
        bytes = bigEndian(&frame[vbri + 10]);
        header.frames = bigEndian(&frame[vbri + 14]);
    } else {
        return std::nullopt;
    }
    if (header.frames <= 0)
        return std::nullopt;

    // An APE tag's size is not worth working out here: such files are counted.
    if (tagAt(fd, fileSize - 32, "APETAGEX") || tagAt(fd, fileSize - 160, "APETAGEX"))
        return std::nullopt;
    const off_t trailer = tagAt(fd, fileSize - 128, "TAG") ? 128 : 0;
    // A file of 5,000,267 bytes with its first frame at 267 and an ID3v1 tag holds 4,999,872 bytes
    // of audio; a header saying 5,000,139 passes too.
    const std::int64_t audio = fileSize - *start - trailer;
    // Encoders count the audio from the header's frame on; some count the ID3v2 tag too.
    if (bytes != audio && bytes != audio + *start)
        return std::nullopt;
    return header;
}

} // namespace mm::decode
