// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The player as the desktop's media controls show it (media keys, the shell's media card,
// playerctl): read from the dialog's own state, never kept beside it.
namespace media {

// Songs are numbered from 1, as in the list, which holds at most this many.
inline constexpr int kMaxSongs = 49;

enum class PlaybackStatus { Stopped, Playing, Paused };

// The song under the timeline's current second.
struct Track {
    int song = 0;             // 1-based, as in the list
    std::string title;        // the name the dialog shows for it, as UTF-8
    std::int32_t seconds = 0; // its length as the list gives it

    friend bool operator==(const Track&, const Track&) = default;
};

struct PlayerState {
    // Stopped while PAUSE is disabled (nothing loaded or started, or the list played through),
    // Paused while it reads REPLAY, Playing otherwise.
    PlaybackStatus status = PlaybackStatus::Stopped;
    // None while no list with a song is loaded, or once the window is gone.
    std::optional<Track> track;
    // Within the track; the timeline counts whole seconds.
    std::int64_t positionMicroseconds = 0;
    // Whether the button (or list, or trackbar) each request would use is enabled now.
    bool canPlay = false;
    bool canPause = false;
    bool canSeek = false;
    bool canGoNext = false;
    bool canGoPrevious = false;
    // Whether a list given from outside (OpenUri) would be taken: "他の utaファイル" is enabled.
    bool canOpenList = false;

    friend bool operator==(const PlayerState&, const PlayerState&) = default;
};

} // namespace media
