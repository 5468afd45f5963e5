// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Layer3FrameHeader.h"

#include <array>

namespace mm::decode {

// Unpacks a frame header by reading its four bytes as one big-endian number and shifting out the
// bit fields. Parsing rejects values that the tables or size formulas cannot handle, so sizes are
// to be asked only of a header it returned.
std::uint32_t bigEndian(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

int Layer3FrameHeader::sideInfoEnd() const {
    // An MPEG-1 stereo frame without a checksum gives 4 + 0 + 32 = 36, a mono one 21.
    const int sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return 4 + (checksum ? 2 : 0) + sideInfo;
}

int Layer3FrameHeader::bytes() const {
    // The factor is samples per frame / 8 bits * 1000. At 128 kbit/s and 44100 Hz, 144000 * 128 /
    // 44100 truncates to 417, or 418 when padded.
    return (mpeg1 ? 144000 : 72000) * kilobits / rate + (padded ? 1 : 0);
}

std::optional<Layer3FrameHeader> parseLayer3FrameHeader(const unsigned char* bytes) {
    const std::uint32_t word = bigEndian(bytes);
    const unsigned version = (word >> 19) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const unsigned layer = (word >> 17) & 3;   // 1: Layer III
    const unsigned bitrateIndex = (word >> 12) & 15;
    const unsigned rateIndex = (word >> 10) & 3;
    // Bit rate index 0 names no rate, so no size could be computed; index 15 and rate index 3
    // would read past the tables below.
    if ((word >> 21) != 0x7FF || version == 1 || layer != 1 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    constexpr std::array<int, 15> kMpeg1Kilobits{0,   32,  40,  48,  56,  64,  80, 96,
                                                 112, 128, 160, 192, 224, 256, 320};
    constexpr std::array<int, 15> kMpeg2Kilobits{0,  8,  16, 24,  32,  40,  48, 56,
                                                 64, 80, 96, 112, 128, 144, 160};
    constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};
    Layer3FrameHeader header;
    header.mpeg1 = version == 3;
    header.mono = ((word >> 6) & 3) == 3;
    // The bit is inverted: 0 means that a checksum is present.
    header.checksum = ((word >> 16) & 1) == 0;
    header.padded = ((word >> 9) & 1) != 0;
    header.kilobits = (header.mpeg1 ? kMpeg1Kilobits : kMpeg2Kilobits)[bitrateIndex];
    header.rate = kMpeg1Rates[rateIndex] / (header.mpeg1 ? 1 : version == 2 ? 2 : 4);
    return header;
}

} // namespace mm::decode
