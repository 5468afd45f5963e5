// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog/SongSlot.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

// Queries on the song table shared by the sequence and the timeline. Song n lives in slot n and a
// slot of length 0 holds no song. A load clears every length before it writes its songs, so a
// slot with a length always carries a name written by the list now loaded; names are read only
// from such slots.
namespace playback {

using SongTable = std::array<SongSlot, kSongSlots>;

// Whether song n exists: inside the table and of a length other than 0.
inline bool hasSong(const SongTable& songs, int song) {
    return song >= 1 && song <= kMaxSongs && songs[song].nSeconds != 0;
}

// The last song of the loaded list (every slot after it has length 0); 0 when there is none.
inline int lastSong(const SongTable& songs) {
    for (int song = kMaxSongs; song >= 1; --song)
        if (songs[song].nSeconds != 0)
            return song;
    return 0;
}

// The name of song n, never read past its 60 bytes even without a terminating NUL.
inline std::string songName(const SongTable& songs, int song) {
    const auto& name = songs[song].szName;
    return std::string(name, strnlen(name, sizeof name));
}

// The sum of the lengths of the songs before song n (0 for song 1), as a 32-bit count that
// wraps instead of overflowing.
inline std::int32_t secondsBefore(const SongTable& songs, int song) {
    std::int64_t sum = 0;
    for (int slot = 1; slot < song && slot <= kMaxSongs; ++slot)
        sum += songs[slot].nSeconds;
    return static_cast<std::int32_t>(sum);
}

} // namespace playback
