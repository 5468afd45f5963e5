// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/QtWindowSystem.h"

#include "ui/Message.h"
#include "ui/qt/HeldPicture.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/TrackbarAccessible.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QWidget>

namespace ui::qt {

QtWindowSystem::QtWindowSystem() {
    m_icon.addFile(QStringLiteral(":/sorvanti/icons/sorvanti-32.png"), QSize(32, 32));
    m_icon.addFile(QStringLiteral(":/sorvanti/icons/sorvanti-16.png"), QSize(16, 16));
    installTrackbarAccessibility();
}

QtWindowSystem::~QtWindowSystem() = default;

// A host made without an owner becomes the top-level one that mainHost() returns. The caller owns
// the host. m_hosts and m_mainHost keep plain pointers to it, so forget() must run before it is
// destroyed. The cast of owner is unchecked, so an owner must itself be a QtDialogHost.
std::unique_ptr<DialogHost> QtWindowSystem::createDialog(Dialog& dialog, const DialogTemplate& tmpl,
                                                         DialogHost* owner) {
    auto host =
        std::make_unique<QtDialogHost>(*this, dialog, tmpl, static_cast<QtDialogHost*>(owner));
    if (!owner)
        m_mainHost = host.get();
    m_hosts.push_back(host.get());
    return host;
}

void QtWindowSystem::uiThreadBlocks() {
    // Only the outermost wait acts: two nested calls take the count from 0 to 1 to 2, and only the
    // first sets the cursor and holds pictures.
    if (m_blocked++ > 0)
        return;
    // The cursor goes to the window system at once; nothing is painted for it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            m_heldPictures.push_back(std::make_unique<HeldPicture>(*window));
}

void QtWindowSystem::uiThreadResumes() {
    // A resume without a matching block is ignored, so the count never goes below zero and the
    // cursor is restored once for each time it was set.
    if (m_blocked == 0 || --m_blocked > 0)
        return;
    m_heldPictures.clear();
    QApplication::restoreOverrideCursor();
}

void QtWindowSystem::forget(QtDialogHost* host) {
    if (m_mainHost == host)
        m_mainHost = nullptr;
    std::erase(m_hosts, host);
}

void QtWindowSystem::endModalWindowsForQuit() {
    // Set before anything closes, so that code run by the closing windows already sees quitting()
    // as true.
    m_quitting = true;
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // Boxes and file dialogs: each one's loop ends and its caller takes the cancel answer.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* modal = qobject_cast<QDialog*>(window); modal && modal->isVisible())
            modal->reject();
    for (QtDialogHost* host : m_hosts)
        if (host != m_mainHost)
            host->loop().quit(IDCANCEL);
}

} // namespace ui::qt
