// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/MediaObserver.h"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace mpris {

// The player on the session bus as a desktop media player (org.mpris.MediaPlayer2 and its .Player
// interface at /org/mpris/MediaPlayer2), for media keys, the shell's media controls and
// playerctl. Every method is handed to the player window's media control as a request, acted out
// there like a click; every property is read from the window's state when asked. Lives on the UI
// thread, which is where Qt hands it the bus's calls.
class MprisService final : public QDBusVirtualObject, public media::MediaObserver {
public:
    // raise brings the player window to the front (the Raise method).
    explicit MprisService(std::function<void()> raise);
    ~MprisService() override;
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    // Puts the object on the connection and takes the name org.mpris.MediaPlayer2.sorvanti, or
    // org.mpris.MediaPlayer2.sorvanti.instance<pid> while another player holds that. Returns
    // false, with why in error, when the object or both names could not be had.
    bool publish(const QDBusConnection& connection, QString& error);
    // The name taken; empty before publish succeeded.
    const QString& busName() const { return m_busName; }

    // media::MediaObserver
    void playerOpened(media::MediaControl& control) override;
    void playerChanged(const media::PlayerState& state, bool seeked) override;
    void playerClosed() override;

    // QDBusVirtualObject
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    media::PlayerState currentState() const;
    QDBusMessage propertiesCall(const QDBusMessage& message);
    QDBusMessage rootCall(const QDBusMessage& message);
    QDBusMessage playerCall(const QDBusMessage& message);
    void tell(const media::PlayerState& state, bool seeked);

    std::function<void()> m_raise;
    media::MediaControl* m_control = nullptr;
    QDBusConnection m_connection{QString()};
    bool m_published = false;
    QString m_busName;
    QVariantMap m_toldProperties;
};

} // namespace mpris
