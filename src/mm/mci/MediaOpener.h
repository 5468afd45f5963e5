// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/decode/AudioDecoder.h"

#include <optional>
#include <string>
#include <string_view>

namespace mm::mci {

enum class DeviceType { WaveAudio, MpegVideo, Sequencer };

// "waveaudio", "mpegvideo", "sequencer" (any case), or nothing.
std::optional<DeviceType> deviceTypeNamed(std::string_view name);
// The device an open without a type gets, from the first bytes of the file open on `fd`.
DeviceType deviceTypeForContent(int fd);

// Opens the song once, without blocking and only as a regular file, and decodes it from that
// descriptor: the file checked is the file played, whatever the name points at by then, and a
// FIFO named like a song is never waited on, not even one put there while the song opens.
// waveaudio: libsndfile; mpegvideo: libmpg123 for MPEG audio, libsndfile for the rest;
// sequencer: MIDI on FluidSynth at `rate`. Without a type, the type comes from the file's first
// bytes and is set in `type`. On failure the result's detail says why in a few words ("not
// found", "not a regular file", "unreadable (...)" or the decoder's reason).
decode::OpenedDecoder openMedia(std::optional<DeviceType>& type, const std::string& path, int rate);
decode::OpenedDecoder openMedia(DeviceType type, const std::string& path, int rate);

} // namespace mm::mci
