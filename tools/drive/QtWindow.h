// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Window.h"
#include "ui/MainLoop.h"
#include "ui/WindowSystem.h"

#include <QPoint>
#include <chrono>
#include <deque>
#include <optional>
#include <string>

class QWidget;
class QWindow;

namespace ui::qt {
class QtDialogHost;
class QtWindowSystem;
} // namespace ui::qt

namespace drive {

// The dialog on the real Qt window: the script's input arrives as the mouse and keyboard events
// a user's would, boxes and the file dialog are answered from the script while they are up, and
// the dialog's timers run on a clock of the script's, as on the headless backend. The account's
// lines that the window system writes (boxes, file dialogs, nested dialogs, drawn text, ignored
// input, drops, the end) are written here as the headless backend writes them.
class QtWindow : public Window {
public:
    QtWindow(ui::qt::QtWindowSystem& windows, transcript::EventLog& log);
    ~QtWindow() override;

    // Before the script's first action: the window is on the screen (on a display the window
    // system exposes it when it is ready) and has painted.
    void waitUntilShown();
    // The script has run out: the dialog ends with -1, as the headless backend ends it.
    void inputEnded();

    const ui::DialogTemplate& dialogTemplate() const override;
    bool hasEnded() const override;
    transcript::EventLog& log() override { return m_log; }

    void click(int controlId) override;
    void select(int controlId, int index) override;
    void doubleClick(int controlId, int index) override;
    void drag(int controlId, int position) override;
    void release(int controlId) override;
    void type(int controlId, const std::string& bytes) override;
    void press(Key key, std::optional<int> focus) override;
    void clickCloseBox() override;
    void dropFile(const std::string& path) override;
    void openArgument(const std::string& path) override;
    void sysCommand(unsigned commandId) override;
    void clickAt(ui::Point at) override;
    void paintAll() override;
    bool tick() override;
    void advanceClock(std::chrono::milliseconds duration) override;
    void post(const ui::Message& message) override;
    void processPending() override;

    void queueBoxAnswer(BoxAnswer answer) override { m_boxAnswers.push_back(answer); }
    void queueFileAnswer(std::optional<std::string> path) override {
        m_fileAnswers.push_back(std::move(path));
    }

    std::vector<std::string> renderState(const CPlayerDialog& dialog) const override;

private:
    ui::qt::QtDialogHost& host() const;
    QWidget& widget(int controlId) const;
    QWindow* windowHandle() const;
    bool ignoredWhenDisabled(const char* action, int controlId);
    void clickLine(int controlId, int index, bool twice);

    ui::qt::QtWindowSystem& m_windows;
    transcript::EventLog& m_log;
    ui::ScriptClock m_clock; // the dialog's timers run on it
    std::deque<BoxAnswer> m_boxAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::optional<ui::MessageBoxRequest> m_boxAsked;
    std::optional<ui::FileDialogRequest> m_fileDialogAsked;
    bool m_inputEnded = false;
    QPoint m_pointer; // where the mouse holding a thumb is, in the window's pixels
};

} // namespace drive
