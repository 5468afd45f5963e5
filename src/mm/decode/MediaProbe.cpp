#include "mm/decode/MediaProbe.h"

#include <array>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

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

} // namespace

MediaKind probeMedia(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return MediaKind::Missing;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return MediaKind::Missing;
    std::array<unsigned char, 12> head{};
    file.read(reinterpret_cast<char*>(head.data()), head.size());
    auto got = static_cast<std::size_t>(file.gcount());
    auto starts = [&](std::size_t at, const char* tag) {
        return got >= at + 4 && std::memcmp(head.data() + at, tag, 4) == 0;
    };
    if (starts(0, "RIFF") && starts(8, "WAVE"))
        return MediaKind::Wave;
    if (starts(0, "MThd") || (starts(0, "RIFF") && starts(8, "RMID")))
        return MediaKind::Midi;
    if ((got >= 3 && std::memcmp(head.data(), "ID3", 3) == 0) ||
        (got >= 4 && isMpegFrameHeader(head.data())))
        return MediaKind::Mpeg;
    return MediaKind::Unknown;
}

} // namespace mm::decode
