// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/SongProbing.h"

#include "mm/decode/MediaProbe.h"
#include "mm/decode/SynthPool.h"
#include "mm/mci/MediaOpener.h"
#include "os/FileDescriptor.h"
#include "os/RegularFile.h"

#include <unistd.h>

namespace mm::mci {
namespace {

// Tries a song the way playback would and reports the device, the decoder library, the length or
// the reason it failed. probeSong resolves the type name, lets openMedia do the real open, then
// names the device and library from the type that openMedia settled on.
const char* deviceName(DeviceType type) {
    switch (type) {
    case DeviceType::WaveAudio:
        return "waveaudio";
    case DeviceType::MpegVideo:
        return "mpegvideo";
    case DeviceType::Sequencer:
        return "sequencer";
    }
    return "";
}

// What the file's first bytes say it is; Unknown when it cannot be opened (the open that follows
// says why).
decode::MediaKind kindOf(const std::string& path) {
    // Closes the descriptor on return; this is a second open by name, separate from the one the
    // decoder uses.
    const os::FileDescriptor file(os::openRegularFileForReading(path));
    if (!file.isOpen())
        return decode::MediaKind::Unknown;
    return decode::probeMedia(file.get());
}

// The library openMedia hands the file to.
const char* decoderName(DeviceType type, const std::string& path) {
    switch (type) {
    case DeviceType::WaveAudio:
        return "libsndfile";
    case DeviceType::Sequencer:
        return "FluidSynth";
    case DeviceType::MpegVideo:
        break;
    }
    // Repeats the choice openMedia makes for MpegVideo, so the two must change together or the
    // probe names the wrong library.
    return kindOf(path) == decode::MediaKind::Mpeg ? "libmpg123" : "libsndfile";
}

} // namespace

SongProbe probeSong(const std::string& path, const std::string& deviceType, int rate) {
    SongProbe probe;
    std::optional<DeviceType> type;
    if (!deviceType.empty()) {
        type = deviceTypeNamed(deviceType);
        // An unknown type name ends the probe before the file is touched.
        if (!type) {
            probe.problem = "no device type " + deviceType;
            return probe;
        }
    }
    // Without a type given, the open takes it from the file's content.
    auto opened = openMedia(type, path, rate);
    // Still empty when no type was given and the file did not open. A given type is reported even
    // for a missing file.
    if (type) {
        probe.device = deviceName(*type);
        probe.decoder = decoderName(*type, path);
    }
    switch (opened.error) {
    case decode::OpenError::None:
        break;
    case decode::OpenError::NotFound:
        probe.problem = "not found";
        return probe;
    case decode::OpenError::NoSynthesizer:
        // The reason comes from the synthesizer pool here, not from the open's detail.
        probe.problem = decode::SynthPool::instance().problem();
        return probe;
    case decode::OpenError::Unreadable:
        probe.problem = opened.detail.empty() ? "cannot be read" : opened.detail;
        return probe;
    }
    probe.opened = true;
    const auto& decoder = *opened.decoder;
    // The cast keeps the fraction: 66150 frames at 44100 give 1.5 seconds. A rate of zero gives 0
    // instead of a division by zero.
    probe.seconds =
        decoder.rate() > 0 ? static_cast<double>(decoder.lengthFrames()) / decoder.rate() : 0;
    return probe;
}

} // namespace mm::mci
