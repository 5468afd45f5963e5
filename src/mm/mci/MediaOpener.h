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
// The device an open without a type gets, from the file's first bytes.
DeviceType deviceTypeForContent(const std::string& path);

// waveaudio: libsndfile; mpegvideo: libmpg123 for MPEG audio, libsndfile for the rest;
// sequencer: MIDI on FluidSynth at `rate`.
decode::OpenedDecoder openMedia(DeviceType type, const std::string& path, int rate);

} // namespace mm::mci
