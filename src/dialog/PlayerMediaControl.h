// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaControl.h"
#include "ui/Message.h"

#include <cstdint>

class CPlayerDialog;

// The message a media request is posted as (the first of the application's own numbers).
inline constexpr unsigned WM_MEDIAREQUEST = 0x8001;

// The player dialog as the desktop's media controls see it: its state read from the dialog's own
// fields and controls, never kept beside them, and their requests acted out on the window. Owned
// by the dialog, which tells it when its window is up, around each message, and when it is gone.
class PlayerMediaControl final : public media::MediaControl {
public:
    explicit PlayerMediaControl(CPlayerDialog& dialog) : m_dialog(dialog) {}

    media::PlayerState state() const override;
    void request(media::Request request, int song, std::int64_t microseconds) override;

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
    void seekWithin(const media::Track& track, std::int64_t microseconds);

    CPlayerDialog& m_dialog;
    bool m_open = false;
    int m_depth = 0;
    bool m_seekReleased = false;
    media::PlayerState m_told;
};
