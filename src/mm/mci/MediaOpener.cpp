// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MediaOpener.h"

#include "mm/decode/MediaProbe.h"
#include "mm/decode/MidiDecoder.h"
#include "mm/decode/Mpg123Decoder.h"
#include "mm/decode/SndfileDecoder.h"
#include "mm/mci/MciVerbTable.h"
#include "os/RegularFile.h"

#include <cerrno>

namespace mm::mci {

std::optional<DeviceType> deviceTypeNamed(std::string_view name) {
    if (equalsIgnoringCase(name, "waveaudio"))
        return DeviceType::WaveAudio;
    if (equalsIgnoringCase(name, "mpegvideo"))
        return DeviceType::MpegVideo;
    if (equalsIgnoringCase(name, "sequencer"))
        return DeviceType::Sequencer;
    return std::nullopt;
}

DeviceType deviceTypeForContent(const std::string& path) {
    switch (decode::probeMedia(path)) {
    case decode::MediaKind::Wave:
        return DeviceType::WaveAudio;
    case decode::MediaKind::Midi:
        return DeviceType::Sequencer;
    default:
        return DeviceType::MpegVideo;
    }
}

namespace {

// What each decoder answers for a file it cannot open.
decode::OpenedDecoder openMediaByName(DeviceType type, const std::string& path, int rate) {
    switch (type) {
    case DeviceType::WaveAudio:
        return decode::SndfileDecoder::open(path);
    case DeviceType::Sequencer:
        return decode::MidiDecoder::open(path, rate);
    case DeviceType::MpegVideo:
        break;
    }
    if (decode::probeMedia(path) == decode::MediaKind::Mpeg)
        return decode::Mpg123Decoder::open(path);
    return decode::SndfileDecoder::open(path);
}

} // namespace

decode::OpenedDecoder openMedia(DeviceType type, const std::string& path, int rate) {
    // Opened once, as a regular file only (a FIFO or a device named like a song would block the
    // decoder): the decoder reads this very descriptor, so the file checked is the file played,
    // whatever the name points at by then.
    const int fd = os::openRegularFileForReading(path);
    if (fd < 0) {
        if (errno == EINVAL)
            return {nullptr, decode::OpenError::Unreadable, "not a regular file"};
        // Missing files, folders and files without read permission keep the decoders' own answers.
        return openMediaByName(type, path, rate);
    }
    switch (type) {
    case DeviceType::WaveAudio:
        return decode::SndfileDecoder::open(fd);
    case DeviceType::Sequencer:
        return decode::MidiDecoder::open(fd, rate);
    case DeviceType::MpegVideo:
        break;
    }
    if (decode::probeMedia(fd) == decode::MediaKind::Mpeg)
        return decode::Mpg123Decoder::open(fd);
    return decode::SndfileDecoder::open(fd);
}

} // namespace mm::mci
