// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/WindowSystem.h"

#include <QIcon>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QFileDialog;
class QMessageBox;

namespace ui::qt {

class HeldPicture;
class QtDialogHost;

// The desktop window system: every dialog is a Qt Widgets window. Needs a QApplication that lives
// longer than this object; everything runs on the application's thread.
class QtWindowSystem : public WindowSystem {
public:
    QtWindowSystem();
    ~QtWindowSystem() override;

    std::unique_ptr<DialogHost> createDialog(Dialog& dialog, const DialogTemplate& tmpl,
                                             DialogHost* owner) override;
    // The windows show their last painted pictures under the wait cursor, served by the window
    // system without the thread: no handler of any window runs until the thread resumes.
    void uiThreadBlocks() override;
    void uiThreadResumes() override;

    // Icon 128 of the resources: 32 and 16 pixel images.
    const QIcon& applicationIcon() const { return m_icon; }

    // Sees every modal window once it is up, from inside its own loop: tests answer boxes, file
    // dialogs and nested dialogs through it. Unset, the user answers.
    struct ModalObserver {
        std::function<void(QMessageBox&)> messageBox;
        std::function<void(QFileDialog&)> fileDialog;
        std::function<void(QtDialogHost&)> dialog;
    };
    void setModalObserver(ModalObserver observer) { m_observer = std::move(observer); }
    const ModalObserver& modalObserver() const { return m_observer; }

    // A file named on the command line: once the top-level dialog runs, it is posted to it as
    // if chosen with its open button (see QtDialogHost::openArgument).
    void openOnStart(std::string path) { m_startFile = std::move(path); }
    std::optional<std::string> takeStartFile() { return std::exchange(m_startFile, std::nullopt); }

    // The top-level dialog's host while it exists.
    QtDialogHost* mainHost() const { return m_mainHost; }
    void forget(QtDialogHost* host);

private:
    QIcon m_icon;
    ModalObserver m_observer;
    QtDialogHost* m_mainHost = nullptr;
    std::optional<std::string> m_startFile;
    int m_blocked = 0; // nested blocking waits
    std::vector<std::unique_ptr<HeldPicture>> m_heldPictures;
};

} // namespace ui::qt
