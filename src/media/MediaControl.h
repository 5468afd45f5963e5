// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/PlayerState.h"

#include <cstdint>

namespace media {

// A request from the desktop's media controls, as a user would act it out on the window.
enum class Request : std::uint8_t {
    Play,        // REPLAY when paused, PLAY when stopped, nothing while playing
    Pause,       // PAUSE while playing
    PlayPause,   // whichever of the two applies
    Stop,        // as Pause: the window has no stop button, and a pause keeps the place
    Next,        // the list's double-click on the song after the current one
    Previous,    // the list's double-click on the song before it
    Seek,        // the seek trackbar dragged by an offset from the position and released
    SetPosition, // the seek trackbar dragged to a position in a given song and released
};

// The player as the desktop's media controls reach it; the player's window implements it and
// hands it to the observer (MediaObserver.h) while the window is up. Everything here runs on the
// UI thread.
class MediaControl {
public:
    // The state as the window shows it now; an empty state once the window is gone.
    virtual PlayerState state() const = 0;

    // Posts a request, acted out when the window's loop takes it, by the same handlers as a click
    // and only with the buttons, list and trackbar enabled at that moment: a disabled one makes
    // the request do nothing. song names the track a SetPosition is meant for (a request for any
    // other song than the current one when it arrives is stale and ignored); microseconds is
    // Seek's offset and SetPosition's position within that song.
    virtual void request(Request request, int song = 0, std::int64_t microseconds = 0) = 0;

protected:
    ~MediaControl() = default;
};

} // namespace media
