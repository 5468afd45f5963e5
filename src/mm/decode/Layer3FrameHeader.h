// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace mm::decode {

// The four bytes that start an MPEG audio Layer III frame, as far as the player reads them: enough
// to find the frame's side information (and a Xing or Info header after it) and the frame's size.
struct Layer3FrameHeader {
    bool mpeg1 = false;    // MPEG-1; else MPEG-2 or 2.5, whose frames hold half the samples
    bool mono = false;     // single channel: shorter side information
    bool checksum = false; // a 16-bit CRC follows the header
    bool padded = false;   // one more byte in this frame
    int kilobits = 0;      // bit rate in kbit/s
    int rate = 0;          // samples per second

    int samplesPerFrame() const { return mpeg1 ? 1152 : 576; }
    // Bytes from the frame's start to its side information's end.
    int sideInfoEnd() const;
    // The whole frame, header included.
    int bytes() const;
};

std::uint32_t bigEndian(const unsigned char* bytes);

// The header at `bytes` (at least 4 of them), when it starts a valid Layer III frame.
std::optional<Layer3FrameHeader> parseLayer3FrameHeader(const unsigned char* bytes);

} // namespace mm::decode
