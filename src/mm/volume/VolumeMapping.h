// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/volume/MixerControl.h"

#include <cstdint>

// How the packed wave-out volume (0..0xFFFF per channel) lands on a mixer control's raw range.
// Both directions round to the nearest step, so that a raw level read and written back stays the
// same whenever the range has no more steps than a word, and the ends meet the ends.
namespace mm::volume {

long toMixerLevel(std::uint16_t word, MixerRange range);
std::uint16_t fromMixerLevel(long level, MixerRange range);

// A mono control gets the louder of the two channels, so "left full, right silent" still plays
// at full volume there.
MixerLevels toMixerLevels(std::uint32_t packed, MixerRange range, MixerChannels channels);
std::uint32_t fromMixerLevels(const MixerLevels& levels, MixerRange range);

} // namespace mm::volume
