// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/MediaKeys.h"

#include "media/MediaObserver.h"
#include "text/Log.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/QtWindowSystem.h"

#include <QDBusConnection>
#include <cstdlib>
#include <filesystem>

namespace desktop {
namespace {

// Ties the session bus service to the player window: the constructor hands the service its raise
// and open-list callbacks and registers it as media observer, publish() puts it on the bus, and
// the destructor unregisters it. Both callbacks look the main window up on each call, so they do
// nothing, or answer false, while there is none.
void raiseMainWindow(ui::qt::QtWindowSystem& windows) {
    auto* host = windows.mainHost();
    if (!host)
        return;
    auto& window = host->window();
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace

bool sessionBusAnnounced() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    // The error_code overload keeps a failed lookup from throwing; it counts as no socket.
    return runtime && *runtime &&
           std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
}

MediaKeys::MediaKeys(ui::qt::QtWindowSystem& windows)
    : m_service([&windows] { raiseMainWindow(windows); },
                [&windows](const std::string& path) {
                    auto* host = windows.mainHost();
                    return host && host->offerList(path);
                }) {
    media::setMediaObserver(&m_service);
}

MediaKeys::~MediaKeys() {
    // Runs before m_service is destroyed, so the dialog can't report to a dead observer.
    media::setMediaObserver(nullptr);
}

void MediaKeys::publish() {
    if (!sessionBusAnnounced()) {
        text::programLog("no media keys (MPRIS): no session bus (DBUS_SESSION_BUS_ADDRESS is not "
                         "set)");
        return;
    }
    QString error;
    if (!m_service.publish(QDBusConnection::sessionBus(), error))
        text::programLog("no media keys (MPRIS): ", error.toStdString());
}

} // namespace desktop
