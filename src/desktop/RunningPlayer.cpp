// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/RunningPlayer.h"

#include "desktop/MediaKeys.h"
#include "mpris/FileUri.h"
#include "mpris/MprisProperties.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <filesystem>

namespace desktop {
namespace {

// Longer than the player keeps an OpenUri waiting for its window (mpris::kOpenListPatience), so
// the answer, yes or no, arrives.
constexpr int kOpenTimeoutMs = 25'000;
constexpr int kRaiseTimeoutMs = 5'000;

QDBusMessage callPlayer(QDBusConnection& bus, const QString& interface, const QString& member,
                        const QVariantList& arguments, int timeoutMs) {
    auto call =
        QDBusMessage::createMethodCall(mpris::kBusName, mpris::kObjectPath, interface, member);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, timeoutMs);
}

} // namespace

HandOver handToRunningPlayer(const std::string& list, std::string& why) {
    if (!sessionBusAnnounced())
        return HandOver::NoPlayer;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface() ||
        !bus.interface()->isServiceRegistered(mpris::kBusName).value())
        return HandOver::NoPlayer;
    // The player runs elsewhere: it gets the list by its full name, bytes as they are.
    std::error_code error;
    auto absolute = std::filesystem::absolute(std::filesystem::path(list), error);
    std::string path = error ? list : absolute.string();
    auto answer = callPlayer(bus, mpris::kPlayerInterface, QStringLiteral("OpenUri"),
                             {mpris::fileUri(path)}, kOpenTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        // It ended between the look and the call.
        if (answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown") ||
            answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return HandOver::NoPlayer;
        why = answer.errorMessage().toStdString();
        if (answer.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NoReply"))
            why = "it did not answer (" + why + ")";
        return HandOver::Refused;
    }
    // Where the window manager lets it, the player's window comes to the front.
    callPlayer(bus, mpris::kRootInterface, QStringLiteral("Raise"), {}, kRaiseTimeoutMs);
    return HandOver::Taken;
}

} // namespace desktop
