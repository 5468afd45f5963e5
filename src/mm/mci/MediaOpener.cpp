// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MediaOpener.h"

#include "mm/decode/MediaProbe.h"
#include "mm/decode/MidiDecoder.h"
#include "mm/decode/Mpg123Decoder.h"
#include "mm/decode/SndfileDecoder.h"
#include "os/RegularFile.h"
#include "text/Ascii.h"

#include <cerrno>

namespace mm::mci {

// Turns a song's path into a decoder: openMedia opens the file once, settles the device type from
// the caller or from the content, and passes that one descriptor to the matching decoder. Failures
// to open the file become an error kind with a short reason, while later ones come from the
// decoder itself.
std::optional<DeviceType> deviceTypeNamed(std::string_view name) {
    if (text::equalsIgnoringAsciiCase(name, "waveaudio"))
        return DeviceType::WaveAudio;
    if (text::equalsIgnoringAsciiCase(name, "mpegvideo"))
        return DeviceType::MpegVideo;
    if (text::equalsIgnoringAsciiCase(name, "sequencer"))
        return DeviceType::Sequencer;
    return std::nullopt;
}

// Content that is neither wave nor MIDI, unrecognised content included, counts as MpegVideo, so
// that type does not prove the file is MPEG audio.
DeviceType deviceTypeForContent(int fd) {
    switch (decode::probeMedia(fd)) {
    case decode::MediaKind::Wave:
        return DeviceType::WaveAudio;
    case decode::MediaKind::Midi:
        return DeviceType::Sequencer;
    default:
        return DeviceType::MpegVideo;
    }
}

namespace {

// Why the song's file did not open: the few words of the message, and the answer the device
// gives (a name that is gone is not found; anything else there is a file it cannot read).
decode::OpenedDecoder openFailure(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return {nullptr, decode::OpenError::NotFound, "not found"};
    case EINVAL:
    case EISDIR:
        return {nullptr, decode::OpenError::Unreadable, "not a regular file"};
    default:
        return {nullptr, decode::OpenError::Unreadable,
                "unreadable (" + os::fileErrorText(error) + ")"};
    }
}

} // namespace

decode::OpenedDecoder openMedia(std::optional<DeviceType>& type, const std::string& path,
                                int rate) {
    const int fd = os::openRegularFileForReading(path);
    if (fd < 0)
        return openFailure(errno);
    // Set only after the file has opened: a failed open leaves an empty type empty, which
    // probeSong relies on.
    if (!type)
        type = deviceTypeForContent(fd);
    switch (*type) {
    case DeviceType::WaveAudio:
        return decode::SndfileDecoder::open(fd);
    case DeviceType::Sequencer:
        return decode::MidiDecoder::open(fd, rate);
    case DeviceType::MpegVideo:
        break;
    }
    // The content decides here even when the caller named the type, since MpegVideo also covers
    // files that libsndfile has to read.
    if (decode::probeMedia(fd) == decode::MediaKind::Mpeg)
        return decode::Mpg123Decoder::open(fd);
    return decode::SndfileDecoder::open(fd);
}

decode::OpenedDecoder openMedia(DeviceType type, const std::string& path, int rate) {
    // The other overload needs an optional it can write to; this one is already filled, so the
    // type is never taken from the content.
    std::optional<DeviceType> known = type;
    return openMedia(known, path, rate);
}

} // namespace mm::mci
