// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaNumbers.h"
#include "ui/MessagePort.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
    virtual MciError sendString(std::string_view command, const ui::MessagePortRef& callback) = 0;
    // UI thread, and returns at once. The songs of the list just loaded, named as their opens
    // will name them: the service may get ready in the background for what they need (MIDI songs
    // need the SoundFont) and let go of what none of them needs. Nothing by default.
    virtual void expectSongs(const std::vector<std::string>& names) { (void)names; }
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
MciError mciSendString(std::string_view command, const ui::MessagePortRef& callback = nullptr);
// Tells the MCI service the songs of the list just loaded (see MciService::expectSongs); nothing
// without a service, since preparing is never needed for playing.
void mciExpectSongs(const std::vector<std::string>& names);
MmResult waveOutGetVolume(unsigned device, std::uint32_t* packed);
MmResult waveOutSetVolume(unsigned device, std::uint32_t packed);

} // namespace mm
