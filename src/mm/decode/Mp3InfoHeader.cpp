// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Mp3InfoHeader.h"

#include "os/RegularFile.h"

#include <array>
#include <cstring>
#include <sys/stat.h>

namespace mm::decode {
namespace {

std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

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

    std::array<unsigned char, 192> frame{};
    if (os::readAt(fd, frame.data(), frame.size(), *start) != frame.size())
        return std::nullopt;
    const std::uint32_t word = bigEndian(frame.data());
    const unsigned version = (word >> 19) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const unsigned layer = (word >> 17) & 3;   // 1: Layer III
    const unsigned bitrateIndex = (word >> 12) & 15;
    const unsigned rateIndex = (word >> 10) & 3;
    if ((word >> 21) != 0x7FF || version == 1 || layer != 1 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const bool mono = ((word >> 6) & 3) == 3;
    const bool checksum = ((word >> 16) & 1) == 0;
    constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};
    Mp3InfoHeader header;
    header.rate = kMpeg1Rates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
    header.samplesPerFrame = mpeg1 ? 1152 : 576;

    std::int64_t bytes = -1;
    const std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t xing = 4 + (checksum ? 2 : 0) + sideInfo;
    if (std::memcmp(&frame[xing], "Xing", 4) == 0 || std::memcmp(&frame[xing], "Info", 4) == 0) {
        const std::uint32_t flags = bigEndian(&frame[xing + 4]);
        if ((flags & 3) != 3) // frames and bytes, both needed
            return std::nullopt;
        header.frames = bigEndian(&frame[xing + 8]);
        bytes = bigEndian(&frame[xing + 12]);
    } else if (constexpr std::size_t vbri = 4 + 32; std::memcmp(&frame[vbri], "VBRI", 4) == 0) {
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
    const std::int64_t audio = fileSize - *start - trailer;
    // Encoders count the audio from the header's frame on; some count the ID3v2 tag too.
    if (bytes != audio && bytes != audio + *start)
        return std::nullopt;
    return header;
}

} // namespace mm::decode
