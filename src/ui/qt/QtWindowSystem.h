// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/MainLoop.h"
#include "ui/WindowSystem.h"

#include <QIcon>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

    // What a script acting on the windows hears of them (the scripted driver writes its account
    // from it): the request behind each box and file dialog before it shows, the texts the
    // program draws, and the end of the top-level dialog. Unset, nothing is told.
    struct Tracer {
        std::function<void(const MessageBoxRequest&)> messageBox;
        std::function<void(const FileDialogRequest&)> fileDialog;
        std::function<void(Point at, std::string_view bytes)> drawn;
        std::function<void(int result)> ended;
    };
    void setTracer(Tracer tracer) { m_tracer = std::move(tracer); }
    const Tracer& tracer() const { return m_tracer; }

    // With a script's clock, the timers of the windows made from now on fall due on it, and only
    // the script fires them (MainLoop::fireWhenDue, MainLoop::letTimePass); without one they run
    // on the real clock. The clock must outlive those windows.
    void setScriptClock(ScriptClock* clock) { m_scriptClock = clock; }
    ScriptClock* scriptClock() const { return m_scriptClock; }
    const LoopClock& clock() const {
        return m_scriptClock ? static_cast<const LoopClock&>(*m_scriptClock) : m_realClock;
    }

    // A file named on the command line: once the top-level dialog runs, it is posted to it as
    // if chosen with its open button (see QtDialogHost::openArgument).
    void openOnStart(std::string path) { m_startFile = std::move(path); }
    std::optional<std::string> takeStartFile() { return std::exchange(m_startFile, std::nullopt); }

    // The top-level dialog's host while it exists.
    QtDialogHost* mainHost() const { return m_mainHost; }
    void forget(QtDialogHost* host);

    // The program is asked to end (a signal): every box, file dialog, menu and dialog above the
    // top-level one ends as its cancel would end it, and those opened from now on end at once,
    // so that nothing holds off the close of the top-level dialog.
    void endModalWindowsForQuit();
    bool quitting() const { return m_quitting; }

private:
    QIcon m_icon;
    ModalObserver m_observer;
    Tracer m_tracer;
    SteadyClock m_realClock;
    ScriptClock* m_scriptClock = nullptr;
    QtDialogHost* m_mainHost = nullptr;
    std::vector<QtDialogHost*> m_hosts; // every dialog's, the top-level one first
    bool m_quitting = false;
    std::optional<std::string> m_startFile;
    int m_blocked = 0; // nested blocking waits
    std::vector<std::unique_ptr<HeldPicture>> m_heldPictures;
};

} // namespace ui::qt
