// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ControlTable.h"
#include "ui/DialogHost.h"
#include "ui/DialogManager.h"
#include "ui/DialogUnits.h"
#include "ui/qt/DialogWindow.h"

#include <QFont>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

class QEventLoop;
class QTimer;

namespace ui {
class Dialog;
}

namespace ui::qt {

class QtWindowSystem;

// One control of the window, built from its template row.
struct QtControl {
    const ControlTemplate* tmpl = nullptr;
    QWidget* widget = nullptr;
    std::string bytes; // the text as the program gave it
    QString shown;     // what those bytes show as
};

// One dialog as a Qt window: controls from the template, messages from the user's input, timers
// and posted messages on the Qt event loop, modal boxes and the file dialog.
class QtDialogHost : public DialogHost, private DialogWindowEvents {
public:
    QtDialogHost(QtWindowSystem& system, Dialog& dialog, const DialogTemplate& tmpl,
                 QtDialogHost* owner);
    ~QtDialogHost() override;

    // DialogHost
    void createControls() override;
    void show() override;
    MainLoop& loop() override { return m_loop; }
    void setText(int controlId, std::string_view bytes) override;
    std::string text(int controlId) const override;
    void setEnabled(int controlId, bool enabled) override;
    bool isEnabled(int controlId) const override;
    void setFocus(int controlId) override;
    void setTrackbarMinimum(int controlId, int minimum, Redraw redraw) override;
    void setTrackbarMaximum(int controlId, int maximum, Redraw redraw) override;
    void setTrackbarPosition(int controlId, int position, Redraw redraw) override;
    int trackbarPosition(int controlId) const override;
    int listBoxInsert(int controlId, int index, std::string_view bytes) override;
    void listBoxReset(int controlId) override;
    int listBoxSelection(int controlId) const override;
    void setListBoxSelection(int controlId, int index) override;
    void invalidate(std::optional<Rect> area, Erase erase) override;
    void drawText(Point at, std::string_view bytes) override;
    void setIcon(IconRole role) override;
    bool isIconic() const override;
    Rect clientRect() const override;
    Size iconSize() const override { return {32, 32}; }
    void drawIcon(Point at) override;
    std::intptr_t handleNumber() const override;
    bool hasSystemMenu() const override { return true; }
    void appendSystemMenuSeparator() override;
    void appendSystemMenuItem(unsigned commandId, std::string_view text) override;
    void defaultSysCommand(unsigned commandId) override;
    int messageBox(const MessageBoxRequest& request) override;
    std::optional<std::string> openFileDialog(const FileDialogRequest& request) override;

    // The list the program was started with: posted to the event loop, and taken there as if
    // chosen with the open button (when that button is enabled then).
    void openArgument(const std::string& path);
    // Whether the dialog would take the file now, given that way.
    bool takesFile(const std::string& path, DialogManager::GivenBy givenBy) const {
        return m_manager.acceptsFile(path, givenBy);
    }
    // An entry of the window menu chosen, by its command id.
    void chooseFromWindowMenu(unsigned commandId) { windowMenuChosen(commandId); }
    // A list handed over while the program runs (by another start of it): taken like the one the
    // program was started with, but only while the open button is enabled now; false otherwise.
    bool offerList(const std::string& path);

    // What tests and tools look at.
    DialogWindow& window() const { return *m_window; }
    QWidget* controlWidget(int controlId) const;
    // The control whose widget (or a widget inside it) has the keyboard focus.
    std::optional<int> focusedControl() const;
    const DialogTemplate& dialogTemplate() const { return m_template; }
    BaseUnits baseUnits() const { return m_baseUnits; }
    bool hasEnded() const { return m_loop.hasQuit(); }

private:
    // DialogWindowEvents
    void paintRequested() override;
    void backgroundClicked(Point at, unsigned keyFlags) override;
    bool isBackground(Point at) const override;
    bool dialogKey(QKeyEvent& event) override;
    void closeRequested() override;
    void windowMenuChosen(unsigned commandId) override;
    bool takesDroppedFile(const std::string& path) const override;
    void fileDropped(const std::string& path) override;

    void deliver(const Message& message);
    void runStarts();
    void waitInQtLoop();
    void runQuits();
    void scheduleTimer();
    void timerDue();
    std::optional<std::string> showFileDialog(const FileDialogRequest& request);
    QWidget* buildControl(const ControlTemplate& control);
    void addSystemEntries();
    template <class Modal>
    void letObserverSee(Modal& modal, const std::function<void(Modal&)>& observer);

    QtWindowSystem& m_system;
    Dialog& m_dialog;
    const DialogTemplate& m_template;
    QtDialogHost* m_owner;
    std::unique_ptr<DialogWindow> m_window;
    QObject* m_keyboardMenu = nullptr; // owned by the window; filters the edits' events
    QFont m_font;
    BaseUnits m_baseUnits;
    DialogManager m_manager;
    ControlTable<QtControl> m_controls;
    MainLoop m_loop;
    // On the real clock: armed for the timer that falls due first. Owned by the window.
    QTimer* m_timer = nullptr;
    QEventLoop* m_qtLoop = nullptr; // while the run waits
};

} // namespace ui::qt
