// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaNumbers.h"
#include "ui/MessagePort.h"

#include <cstdint>
#include <string_view>

// The multimedia services the player calls: MCI command strings and the wave-out volume of device
// 0. The player reaches them through the free functions at the bottom; start-up, a test or a tool
// installs the implementations with the other services (see services/Services.h).
namespace mm {

// Both channels at full volume, packed as waveOutGetVolume gives it: left in the low word.
inline constexpr std::uint32_t kFullVolume = 0xFFFFFFFFu;

class MciService {
public:
    virtual ~MciService() = default;
    // UI thread. Runs one command string; returns 0 or an MCI error number. A play with notify
    // posts MM_MCINOTIFY to callback (from any thread) when it ends or is cut short.
    virtual MciError sendString(std::string_view command, const ui::WindowRef& callback) = 0;
};

class WaveOutVolume {
public:
    virtual ~WaveOutVolume() = default;
    // UI thread. Packed volume: left channel in the low word, right in the high word.
    virtual MmResult getVolume(std::uint32_t& packed) = 0;
    // UI thread. The device keeps the value after the program ends.
    virtual MmResult setVolume(std::uint32_t packed) = 0;
};

// Called by services::ScopedServices alone; nullptr leaves a service missing.
void setMultimediaServices(MciService* mci, WaveOutVolume* volume);

// With no service installed, each of these ends the program with a line on stderr that says so.
MciError mciSendString(std::string_view command, const ui::WindowRef& callback = nullptr);
MmResult waveOutGetVolume(unsigned device, std::uint32_t* packed);
MmResult waveOutSetVolume(unsigned device, std::uint32_t packed);

} // namespace mm
