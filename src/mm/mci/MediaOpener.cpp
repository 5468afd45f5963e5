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

decode::OpenedDecoder openMedia(DeviceType type, const std::string& path, int rate) {
    // The libraries open the file themselves and would block on a FIFO or a device named like a
    // song: anything that exists but is neither a regular file nor a folder is refused here as
    // unreadable. Missing files and folders keep the decoders' own answers.
    if (!os::isReadableRegularFile(path) && errno == EINVAL)
        return {nullptr, decode::OpenError::Unreadable, "not a regular file"};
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

} // namespace mm::mci
