// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/MediaProbe.h"

#include "os/RegularFile.h"

#include <array>
#include <cstring>
#include <vector>

namespace mm::decode {
namespace {

bool isMpegFrameHeader(const unsigned char* bytes) {
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return false;
    int version = (bytes[1] >> 3) & 3;
    int layer = (bytes[1] >> 1) & 3;
    int bitrate = bytes[2] >> 4;
    int rate = (bytes[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// Bytes of the frame whose header is at `bytes`, or 0 for a free-format or invalid header.
std::size_t mpegFrameBytes(const unsigned char* bytes) {
    if (!isMpegFrameHeader(bytes))
        return 0;
    static constexpr int kKilobits[2][3][15] = {
        // MPEG-1: layers I, II, III
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        // MPEG-2 and 2.5
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const int version = (bytes[1] >> 3) & 3;     // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = 3 - ((bytes[1] >> 1) & 3); // 0: layer I .. 2: layer III
    const bool mpeg1 = version == 3;
    const int bitrate = kKilobits[mpeg1 ? 0 : 1][layer][bytes[2] >> 4] * 1000;
    const int rate = kRates[(bytes[2] >> 2) & 3] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int padding = (bytes[2] >> 1) & 1;
    if (bitrate == 0)
        return 0;
    if (layer == 0)
        return static_cast<std::size_t>((12 * bitrate / rate + padding) * 4);
    const int perByte = layer == 2 && !mpeg1 ? 72 : 144;
    return static_cast<std::size_t>(perByte * bitrate / rate + padding);
}

// Somewhere in `bytes`, three MPEG audio frames one after the other: a file that begins with
// something else (a broken tag, a few kilobytes of junk) and then holds MPEG audio.
bool holdsMpegFrames(const unsigned char* bytes, std::size_t size) {
    constexpr int kFramesInARow = 3;
    for (std::size_t start = 0; start + 4 <= size; ++start) {
        std::size_t at = start;
        int found = 0;
        while (found < kFramesInARow && at + 4 <= size) {
            std::size_t frame = mpegFrameBytes(bytes + at);
            // The same stream: version, layer and rate stay as they were.
            if (frame == 0 || (found > 0 && ((bytes[at + 1] ^ bytes[start + 1]) & 0x1E ||
                                             (bytes[at + 2] ^ bytes[start + 2]) & 0x0C)))
                break;
            ++found;
            at += frame;
        }
        if (found == kFramesInARow)
            return true;
    }
    return false;
}

} // namespace

MediaKind probeMedia(int fd) {
    // The first 64 KiB at most, read without moving the descriptor's offset.
    constexpr std::size_t kSearchedBytes = 64 * 1024;
    std::vector<unsigned char> start(kSearchedBytes);
    const std::size_t got = os::readAt(fd, start.data(), start.size(), 0);
    start.resize(got);
    auto starts = [&](std::size_t at, const char* tag) {
        return got >= at + 4 && std::memcmp(start.data() + at, tag, 4) == 0;
    };
    if (starts(0, "RIFF") && starts(8, "WAVE"))
        return MediaKind::Wave;
    if (starts(0, "MThd") || (starts(0, "RIFF") && starts(8, "RMID")))
        return MediaKind::Midi;
    if ((got >= 3 && std::memcmp(start.data(), "ID3", 3) == 0) ||
        (got >= 4 && isMpegFrameHeader(start.data())))
        return MediaKind::Mpeg;
    // Not known by its first bytes: look for MPEG audio further in.
    if (holdsMpegFrames(start.data(), start.size()))
        return MediaKind::Mpeg;
    return MediaKind::Unknown;
}

} // namespace mm::decode
