// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/PlayerState.h"
#include "ui/Message.h"

#include <cstdint>

class CPlayerDialog;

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

// The message a request is posted as (the first of the application's own numbers).
inline constexpr unsigned WM_MEDIAREQUEST = 0x8001;

// The player dialog as the desktop's media controls reach it. Requests are posted to the window
// and acted out when its loop takes them, by the same handlers as a click, and only with the
// buttons, list and trackbar enabled at that moment: a disabled one makes the request do nothing.
// Owned by the dialog; everything here runs on the UI thread.
class MediaControl {
public:
    explicit MediaControl(CPlayerDialog& dialog) : m_dialog(dialog) {}

    // The state as the window shows it now; an empty state once the window is gone.
    PlayerState state() const;

    // Posts a request. song names the track a SetPosition is meant for (a request for any other
    // song than the current one when it arrives is stale and ignored); microseconds is Seek's
    // offset and SetPosition's position within that song.
    void request(Request request, int song = 0, std::int64_t microseconds = 0);

    // The dialog's side: its window is up, a message is about to be handled and has been
    // handled, the window is gone; and a posted request has arrived.
    void opened();
    void beginMessage(const ui::Message& message);
    void endMessage();
    void closed();
    void act(ui::WParam wParam, ui::LParam lParam);

private:
    void click(int button);
    void playSong(int song);
    void seekTo(std::int64_t second);
    void seekWithin(const Track& track, std::int64_t microseconds);

    CPlayerDialog& m_dialog;
    bool m_open = false;
    int m_depth = 0;
    bool m_seekReleased = false;
    PlayerState m_told;
};

} // namespace media
