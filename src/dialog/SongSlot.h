// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// One song of the song table: the media file name as the list gives it (at most 59 bytes and a
// NUL) and its length in whole seconds, 0 meaning no song.
struct SongSlot {
    char szName[60];
    std::int32_t nSeconds;
};

inline constexpr int kSongSlots = 50; // slot 0 is never used
inline constexpr int kMaxSongs = 49;  // songs 1 to 49
