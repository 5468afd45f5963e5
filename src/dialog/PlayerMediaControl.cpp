// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/PlayerMediaControl.h"

#include "dialog/PlayerDialog.h"
#include "dialog/playback/SongTable.h"
#include "media/MediaObserver.h"
#include "res/Resources.h"
#include "ui/DisplayText.h"

#include <algorithm>
#include <limits>
#include <utility>

using media::mediaObserver;
using media::PlaybackStatus;
using media::PlayerState;
using media::Request;
using media::Track;

static_assert(media::kMaxSongs == kMaxSongs, "the desktop numbers the songs as the list does");

namespace {

constexpr std::int64_t kMicroseconds = 1'000'000;

// Offsets come from outside: the sum must not overflow whatever they are.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return sum;
}

} // namespace

PlayerState PlayerMediaControl::state() const {
    PlayerState state;
    if (!m_open || !m_dialog.hasWindow())
        return state;
    const CPlayerDialog& dialog = m_dialog;
    if (!dialog.m_btnPause.isEnabled())
        state.status = PlaybackStatus::Stopped;
    else
        state.status = dialog.m_bPaused != 0 ? PlaybackStatus::Paused : PlaybackStatus::Playing;
    if (playback::lastSong(dialog.m_songs) != 0) {
        auto found = dialog.LocateSong(dialog.m_nElapsedSec);
        state.track =
            Track{found.song, ui::displayText(playback::songName(dialog.m_songs, found.song)),
                  dialog.m_songs[found.song].nSeconds};
        state.positionMicroseconds = std::int64_t{found.offset} * kMicroseconds;
    }
    bool listEnabled = dialog.m_listSongs.isEnabled();
    state.canPlay = state.status == PlaybackStatus::Paused ? dialog.m_btnPause.isEnabled()
                                                           : dialog.m_btnPlay.isEnabled();
    state.canPause = state.status == PlaybackStatus::Playing;
    state.canSeek = state.track && dialog.m_sliderSeek.isEnabled();
    state.canGoNext =
        state.track && listEnabled && playback::hasSong(dialog.m_songs, state.track->song + 1);
    state.canGoPrevious = state.track && listEnabled && state.track->song > 1;
    state.canOpenList = dialog.m_btnOtherList.isEnabled();
    return state;
}

void PlayerMediaControl::request(Request request, int song, std::int64_t microseconds) {
    if (song < 0 || song > kMaxSongs)
        song = 0; // no song: never the current one
    auto wParam = static_cast<ui::WParam>(request) | static_cast<ui::WParam>(song) << 8;
    m_dialog.postMessage({WM_MEDIAREQUEST, wParam, static_cast<ui::LParam>(microseconds)});
}

void PlayerMediaControl::opened() {
    m_open = true;
    m_told = state();
    if (auto* observer = mediaObserver())
        observer->playerOpened(*this);
}

void PlayerMediaControl::beginMessage(const ui::Message& message) {
    ++m_depth;
    if (message == ui::notifyMessage(res::IDC_SEEK, ui::NM_RELEASEDCAPTURE))
        m_seekReleased = true;
}

// Told once the outermost message is done, so that the observer sees whole steps (a click with
// everything it sent), never the state halfway through a handler.
void PlayerMediaControl::endMessage() {
    if (--m_depth > 0 || !m_open)
        return;
    bool seeked = std::exchange(m_seekReleased, false);
    auto* observer = mediaObserver();
    if (!observer)
        return;
    auto now = state();
    if (now == m_told && !seeked)
        return;
    m_told = now;
    observer->playerChanged(now, seeked);
}

void PlayerMediaControl::closed() {
    if (!std::exchange(m_open, false))
        return;
    if (auto* observer = mediaObserver())
        observer->playerClosed();
}

void PlayerMediaControl::act(ui::WParam wParam, ui::LParam lParam) {
    auto request = static_cast<Request>(wParam & 0xFFu);
    int song = static_cast<int>(wParam >> 8);
    std::int64_t microseconds = lParam;
    auto now = state();
    switch (request) {
    case Request::Play:
        if (now.status == PlaybackStatus::Paused)
            click(res::IDC_PAUSE);
        else if (now.status == PlaybackStatus::Stopped)
            click(res::IDC_PLAY); // PLAY while playing would skip to the next song
        break;
    case Request::Pause:
    case Request::Stop:
        if (now.status == PlaybackStatus::Playing)
            click(res::IDC_PAUSE);
        break;
    case Request::PlayPause:
        click(now.status == PlaybackStatus::Stopped ? res::IDC_PLAY : res::IDC_PAUSE);
        break;
    case Request::Next:
        if (now.canGoNext)
            playSong(now.track->song + 1);
        break;
    case Request::Previous:
        if (now.canGoPrevious)
            playSong(now.track->song - 1);
        break;
    case Request::Seek:
        // Before the song's start is its start.
        if (now.canSeek)
            seekWithin(*now.track, std::max<std::int64_t>(
                                       saturatingAdd(now.positionMicroseconds, microseconds), 0));
        break;
    case Request::SetPosition:
        // A position for another song than the current one is stale; one outside the song is
        // no position of it.
        if (now.canSeek && now.track->song == song && microseconds >= 0 &&
            microseconds <= std::int64_t{now.track->seconds} * kMicroseconds)
            seekWithin(*now.track, microseconds);
        break;
    }
}

void PlayerMediaControl::click(int button) {
    if (!m_dialog.host().isEnabled(button))
        return;
    m_dialog.sendMessage(ui::commandMessage(button, ui::BN_CLICKED));
}

void PlayerMediaControl::playSong(int song) {
    if (!m_dialog.m_listSongs.isEnabled())
        return;
    m_dialog.m_listSongs.setCurrentSelection(song - 1);
    m_dialog.sendMessage(ui::commandMessage(res::IDC_SONG_LIST, ui::LBN_DBLCLK));
}

// At or past the song's end is the start of the next song, so the song after it plays from its
// beginning; after the last song that is the end of the list, where playback stops.
void PlayerMediaControl::seekWithin(const Track& track, std::int64_t microseconds) {
    std::int64_t start = playback::secondsBefore(m_dialog.m_songs, track.song);
    std::int64_t offset =
        std::clamp<std::int64_t>(microseconds / kMicroseconds, 0, std::max(track.seconds, 0));
    seekTo(start + offset);
}

// The user's drag of the seek trackbar's thumb to a second and release of it: the paint that
// follows the move is where the dialog reads the thumb, so it comes before the release.
void PlayerMediaControl::seekTo(std::int64_t second) {
    if (!m_dialog.m_sliderSeek.isEnabled())
        return;
    auto position = static_cast<int>(
        std::clamp<std::int64_t>(second, 0, std::numeric_limits<std::int32_t>::max()));
    m_dialog.m_sliderSeek.setPosition(position, ui::Redraw::Yes);
    m_dialog.sendMessage(ui::notifyMessage(res::IDC_SEEK, ui::NM_CUSTOMDRAW));
    m_dialog.sendMessage(ui::notifyMessage(res::IDC_SEEK, ui::NM_RELEASEDCAPTURE));
}
