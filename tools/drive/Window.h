// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogManager.h"
#include "ui/DialogTemplate.h"
#include "ui/Geometry.h"
#include "ui/Message.h"
#include "ui/headless/HeadlessWindowSystem.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class CPlayerDialog;

namespace drive {

using ui::headless::BoxAnswer;
using Key = ui::DialogKey;

// The player dialog's window as a script acts on it and reads it: on the headless backend or on
// the real Qt window. Each action is the user's, and handles everything that follows it (posted
// messages, then repaints) before it returns, as an idle event loop would. Input that a disabled
// control ignores is written to the account as such.
class Window {
public:
    virtual ~Window() = default;

    virtual const ui::DialogTemplate& dialogTemplate() const = 0;
    virtual bool hasEnded() const = 0;
    virtual transcript::EventLog& log() = 0;

    virtual void click(int controlId) = 0;
    virtual void select(int controlId, int index) = 0;
    virtual void doubleClick(int controlId, int index) = 0;
    // Presses the thumb and moves it to the position (kept in range); the button stays down.
    virtual void drag(int controlId, int position) = 0;
    virtual void release(int controlId) = 0;
    virtual void type(int controlId, const std::string& bytes) = 0;
    virtual void press(Key key, std::optional<int> focus) = 0;
    virtual void clickCloseBox() = 0;
    virtual void dropFile(const std::string& path) = 0;
    // The list the program is started with, as the desktop program takes its argument.
    virtual void openArgument(const std::string& path) = 0;
    virtual void sysCommand(unsigned commandId) = 0;
    // A left click at a client pixel: the control there takes it; elsewhere the dialog does.
    virtual void clickAt(ui::Point at) = 0;
    // Repaints the whole dialog: the dialog and every control paint once.
    virtual void paintAll() = 0;
    // Fires timer 1 once if it runs, at its next due time; returns whether it fired.
    virtual bool tick() = 0;
    // Lets the dialog's clock run, firing every timer that falls due.
    virtual void advanceClock(std::chrono::milliseconds duration) = 0;
    // A message from outside the window's thread (the sound's completions), then handled.
    virtual void post(const ui::Message& message) = 0;
    virtual void processPending() = 0;

    // Answers for the next boxes and file dialogs, taken in order.
    virtual void queueBoxAnswer(BoxAnswer answer) = 0;
    virtual void queueFileAnswer(std::optional<std::string> path) = 0;

    // The state part of the account: one line per control with an id, then the timer and the
    // dialog's fields.
    virtual std::vector<std::string> renderState(const CPlayerDialog& dialog) const = 0;
};

} // namespace drive
