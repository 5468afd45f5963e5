// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaControl.h"
#include "media/MediaObserver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace mpris {

// How many requests may wait for the window at once. The window takes them whenever its thread
// runs its loop; while it cannot (it waits for the list's editor), calls beyond these are answered
// with org.freedesktop.DBus.Error.LimitsExceeded, so a flood of calls costs neither memory nor
// time once the window is back.
inline constexpr std::size_t kWaitingRequestLimit = 16;

// How long an OpenUri may wait for the window before it is refused rather than acted on: less
// than a caller's usual patience (D-Bus's default of 25 s), so that its answer still arrives.
inline constexpr std::chrono::seconds kOpenListPatience{20};

// The player on the session bus as a desktop media player (org.mpris.MediaPlayer2 and its .Player
// interface at /org/mpris/MediaPlayer2), for media keys, the shell's media controls and
// playerctl. Every method is handed to the player window's media control as a request, acted out
// there like a click; every property is the window's state as last told.
//
// The bus's calls are answered on a thread of the service's own, never on the window's: the
// answer does not wait for the window, and a call the window cannot take now waits in a small
// queue (see kWaitingRequestLimit) that the window's thread empties. Everything public here is
// for the UI thread.
class MprisService final : public media::MediaObserver {
public:
    // raise brings the player window to the front (the Raise method). openList takes a list given
    // by OpenUri (its bytes, an absolute path) as if chosen with the window's open button, and
    // says whether the window took it; unset, OpenUri is refused.
    explicit MprisService(std::function<void()> raise,
                          std::function<bool(const std::string&)> openList = {});
    ~MprisService() override;
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Puts the object on the connection and takes the name org.mpris.MediaPlayer2.sorvanti, or
    // org.mpris.MediaPlayer2.sorvanti.instance<pid> while another player holds that. Returns
    // false, with why in error, when the object or both names could not be had.
    bool publish(const QDBusConnection& connection, QString& error);
    // The name taken; empty before publish succeeded.
    const QString& busName() const { return m_busName; }

    // The requests waiting for the window now.
    std::size_t waitingRequests() const;

    // media::MediaObserver
    void playerOpened(media::MediaControl& control) override;
    void playerChanged(const media::PlayerState& state, bool seeked) override;
    void playerClosed() override;

private:
    // What waits for the window: a media request, Raise, or a list to open.
    struct Waiting {
        enum class Kind : std::uint8_t { Request, Raise, OpenList };
        Kind kind = Kind::Request;
        media::Request request = media::Request::Play;
        int song = 0;
        std::int64_t microseconds = 0;
        std::string path;
        QDBusMessage call; // OpenUri's, answered once the window has decided
        std::chrono::steady_clock::time_point since;
    };

    // The bus thread's side: the state as last told, and the queue to the window.
    enum class Offered { Queued, Full };
    Offered offer(Waiting waiting);
    QVariantMap toldPlayerProperties() const;
    // Whether a list given from outside would be taken now, as last told.
    bool takesListNow() const;

    class BusObject;

    void tell(const media::PlayerState& state, bool seeked);
    void takeWaiting();
    void openList(const Waiting& waiting);
    void stopBusThread();

    std::function<void()> m_raise;
    std::function<bool(const std::string&)> m_openList;
    media::MediaControl* m_control = nullptr;
    QDBusConnection m_connection{QString()};
    bool m_published = false;
    QString m_busName;
    QVariantMap m_toldProperties; // without Position: what PropertiesChanged last said

    // Shared with the bus thread.
    mutable std::mutex m_mutex;
    QVariantMap m_sharedProperties; // with Position
    bool m_takesList = false;
    std::deque<Waiting> m_waiting;
    bool m_takePosted = false;

    QObject m_uiThreadSide; // where the bus thread posts "take what waits"
    QThread m_busThread;
    std::unique_ptr<BusObject> m_busObject;
};

} // namespace mpris
