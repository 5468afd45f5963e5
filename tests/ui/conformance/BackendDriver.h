// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Dialog.h"
#include "ui/DialogManager.h"
#include "ui/DialogUnits.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One window backend as the conformance cases see it: a dialog run modally, the user's input on
// it, and a way to let it handle what is queued. The cases are written once against this and run
// on every backend.
namespace conformance {

// A dialog that writes down every message it hears and otherwise behaves as the base dialog.
class ProbeDialog : public ui::Dialog {
public:
    explicit ProbeDialog(const ui::DialogTemplate& tmpl) : Dialog(tmpl, nullptr) {}

    std::vector<ui::Message> heard;
    // What the dialog does on a message, inside its handler, once it has written it down.
    std::function<void(ProbeDialog&, const ui::Message&)> onHeard;

protected:
    bool dispatchToMap(const ui::Message& message, ui::LResult&) override {
        heard.push_back(message);
        if (onHeard)
            onHeard(*this, message);
        return false;
    }
};

class BackendDriver {
public:
    using Step = std::function<void()>;

    virtual ~BackendDriver() = default;

    // Runs the dialog modally; each step runs inside the modal loop once everything queued before
    // it has been handled. Returns the modal result, -1 when the steps ran out first. A run that
    // hangs fails the test at a deadline.
    virtual int run(ProbeDialog& dialog, std::vector<Step> steps) = 0;

    // What the user does, on the running dialog.
    virtual void click(ui::Point at) = 0; // a left click at a client pixel
    virtual void key(ui::DialogKey key, int focusedControl) = 0;
    // Takes the thumb and moves it until it stands at the position; the button stays down.
    virtual void drag(int trackbarId, int position) = 0;
    virtual void release(int trackbarId) = 0;
    // The window's close box (Alt+F4 and the desktop's close request come the same way).
    virtual void closeBox() = 0;
    // From outside the window's thread, as the sound does.
    virtual void post(const ui::Message& message) = 0;
    // Lets the time pass, the window's timers running and whatever is queued handled meanwhile.
    virtual void letTimePass(std::chrono::milliseconds duration) = 0;
    // Lets the window handle everything queued (posted messages, then paints).
    virtual void settle() = 0;

    // What the cases read.
    virtual ui::BaseUnits baseUnits() const = 0;
    virtual std::optional<int> focusedControl() const = 0;
};

using DriverFactory = std::function<std::unique_ptr<BackendDriver>()>;

std::unique_ptr<BackendDriver> makeHeadlessDriver();
std::unique_ptr<BackendDriver> makeQtDriver();

} // namespace conformance
