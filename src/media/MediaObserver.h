// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/PlayerState.h"

namespace media {

class MediaControl;

// Whoever offers the player to the desktop's media controls: the desktop program's session bus
// service, or a test. Installed before the player's window opens; every call comes on the UI
// thread, from inside the dialog's message handling, and must not block.
class MediaObserver {
public:
    virtual ~MediaObserver() = default;

    // The window is up: from now until playerClosed, the control's state may be read and
    // requests posted through it.
    virtual void playerOpened(MediaControl& control) = 0;
    // After a message the dialog handled left the state different from the last one told, or
    // released the seek trackbar (seeked: the position jumped, whether or not it changed).
    virtual void playerChanged(const PlayerState& state, bool seeked) = 0;
    // The window is gone; the control must not be used any more.
    virtual void playerClosed() = 0;
};

// The observer the next player window reports to; nullptr (the default) for none. Set by
// start-up or a test, on the UI thread, while no player window is open.
void setMediaObserver(MediaObserver* observer);
MediaObserver* mediaObserver();

} // namespace media
