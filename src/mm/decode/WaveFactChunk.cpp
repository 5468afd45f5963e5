// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/WaveFactChunk.h"

#include "os/FileDescriptor.h"
#include "os/RegularFile.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace mm::decode {
namespace {

// Building the value by shifts makes the result independent of the host's byte order: bytes 10 27
// 00 00 (hex) give 0x2710, which is 10000. Each byte is widened before its shift so that a top
// byte of 0x80 or more cannot reach an int's sign bit.
std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

std::optional<std::int64_t> waveFactSamples(const std::string& path) {
    const os::FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.isOpen())
        return std::nullopt;
    return waveFactSamples(file.get());
}

std::optional<std::int64_t> waveFactSamples(int fd) {
    off_t offset = 0;
    // The offset moves on by what was really read, and a short read counts as failure, so a
    // truncated file ends in nullopt.
    auto readNext = [&](unsigned char* bytes, std::size_t count) {
        const std::size_t got = os::readAt(fd, bytes, count, offset);
        offset += static_cast<off_t>(got);
        return got == count;
    };
    std::array<unsigned char, 12> riff{};
    if (!readNext(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    // The chunks before the data; a fact chunk after the data would be unusual, and finding it
    // would mean reading past all of the sound.
    for (int chunk = 0; chunk < 64; ++chunk) {
        std::array<unsigned char, 8> header{};
        if (!readNext(header.data(), header.size()))
            return std::nullopt;
        // The size leaves out the 8 header bytes, which readNext has already passed. A 16-byte
        // chunk whose header is at 12 has its body at 20, and the next header is at 36.
        const std::uint32_t size = littleEndian32(header.data() + 4);
        if (std::memcmp(header.data(), "data", 4) == 0)
            return std::nullopt;
        // A fact chunk too short to hold a count is skipped like any other chunk.
        if (std::memcmp(header.data(), "fact", 4) == 0 && size >= 4) {
            std::array<unsigned char, 4> samples{};
            if (!readNext(samples.data(), samples.size()))
                return std::nullopt;
            return littleEndian32(samples.data());
        }
        // Chunks are padded to an even size.
        offset += static_cast<off_t>(size) + (size & 1);
    }
    return std::nullopt;
}

} // namespace mm::decode
