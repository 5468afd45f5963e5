// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mpris/MprisService.h"

namespace ui::qt {
class QtWindowSystem;
}

namespace desktop {

// Whether the session has a bus to find: its address, or the socket a user session keeps in the
// runtime folder. Without either the D-Bus library would start a bus of our own (through X11),
// where no media control of the desktop listens.
bool sessionBusAnnounced();

// Media keys and the desktop's media controls for the player window: the session bus service,
// which the player's window reports to from the moment it opens. It goes on the bus only when
// publish() is called, once the window has shown; without a session bus there is one line on
// standard error and no service, and the player runs as ever.
class MediaKeys {
public:
    explicit MediaKeys(ui::qt::QtWindowSystem& windows);
    ~MediaKeys();
    MediaKeys(const MediaKeys&) = delete;
    MediaKeys& operator=(const MediaKeys&) = delete;

    void publish();

private:
    mpris::MprisService m_service;
};

} // namespace desktop
