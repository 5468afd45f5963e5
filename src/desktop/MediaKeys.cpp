#include "desktop/MediaKeys.h"

#include "media/MediaObserver.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/QtWindowSystem.h"

#include <QDBusConnection>
#include <iostream>

namespace desktop {
namespace {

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

MediaKeys::MediaKeys(ui::qt::QtWindowSystem& windows)
    : m_service([&windows] { raiseMainWindow(windows); }) {
    media::setMediaObserver(&m_service);
}

MediaKeys::~MediaKeys() {
    media::setMediaObserver(nullptr);
}

void MediaKeys::publish() {
    QString error;
    if (!m_service.publish(QDBusConnection::sessionBus(), error))
        std::cerr << "sorvanti: no media keys (MPRIS): " << error.toStdString() << "\n";
}

} // namespace desktop
