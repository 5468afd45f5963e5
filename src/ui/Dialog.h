// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogHost.h"
#include "ui/Message.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class DataExchange;

// The base of every dialog: runs modally on the backend in use, routes every message first to the
// derived class (its message map) and then to the default handling below, and gives the handlers
// the window operations they need. All of it runs on the UI thread.
class Dialog {
public:
    Dialog(const DialogTemplate& tmpl, Dialog* parent);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Creation (WM_CREATE, controls, WM_INITDIALOG), show, modal loop. Returns the result given to
    // endDialog, or -1 when the window could not be created.
    int doModal();
    // Ends the dialog: its modal loop stops, and from here on the dialog hears nothing more (see
    // windowProc), whatever is still queued for it or happens to its window.
    void endDialog(int result);
    bool hasEnded() const { return m_ended; }

    // Every message to the window arrives here; a backend calls nothing else on the dialog.
    // Once the dialog has ended, by whichever way, nothing reaches a handler any more: no input,
    // paint or custom draw, timer, posted or sent message. Its modal loop has stopped taking them,
    // and the handlers that ended it (a quit that put a volume back, say) have the last word.
    LResult windowProc(const Message& message);
    // Runs the handler at once, nested inside the caller.
    LResult sendMessage(const Message& message) { return windowProc(message); }
    // Queues the message for the event loop (any thread may post through messagePort()).
    void postMessage(const Message& message);
    MessagePortRef messagePort();

    const DialogTemplate& dialogTemplate() const { return m_template; }
    bool hasWindow() const { return m_host != nullptr; }
    DialogHost& host() { return *m_host; }
    const DialogHost& host() const { return *m_host; }

    void setItemText(int controlId, std::string_view bytes);
    std::string itemText(int controlId) const;
    void setItemInt(int controlId, std::int32_t value); // signed decimal
    void setFocusTo(int controlId);

    void startTimer(unsigned timerId, int periodMs);
    void killTimer(unsigned timerId);
    void invalidate(const Rect& area, Erase erase);
    void drawText(Point at, std::string_view bytes);

    // A box owned by this dialog; with no caption it carries the application's name.
    int messageBox(std::string_view text, std::optional<std::string_view> caption = {},
                   MessageBoxButtons buttons = MessageBoxButtons::Ok);
    // The application's own box: its name as caption and a warning icon.
    int applicationMessageBox(std::string_view text, MessageBoxButtons buttons);

    bool updateData(bool saveAndValidate);

    // The push button whose open dialog takes a file given from outside the window (dropped on
    // it, named on the command line), and the names it takes. A dialog without one takes none.
    struct FileTarget {
        int button;
        std::string_view pattern; // "*.uta"; letters match in either case
    };
    virtual std::optional<FileTarget> fileTarget() const { return std::nullopt; }

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange&) {}
    virtual void OnOK();
    virtual void OnCancel();

    // The derived class's message map; returns false when no row matched.
    virtual bool dispatchToMap(const Message&, LResult&) { return false; }
    LResult defaultProcessing(const Message& message);

private:
    void focusFirstTabStop();

    const DialogTemplate& m_template;
    Dialog* m_parent;
    std::unique_ptr<DialogHost> m_host;
    bool m_ended = false;
};

// A control of a dialog addressed by id, attached once by the data exchange.
class Control {
public:
    bool isAttached() const { return m_dialog != nullptr; }
    void attach(Dialog& dialog, int controlId);
    int controlId() const { return m_controlId; }
    void setEnabled(bool enabled);
    bool isEnabled() const;

protected:
    DialogHost& host() const;

private:
    Dialog* m_dialog = nullptr;
    int m_controlId = 0;
};

class Button : public Control {
public:
    void setCaption(std::string_view bytes);
    std::string caption() const;
};

class ListBox : public Control {
public:
    // index -1 appends; an explicit position is never sorted.
    int insertString(int index, std::string_view bytes);
    void resetContent();
    int currentSelection() const;
    void setCurrentSelection(int index);
};

class Trackbar : public Control {
public:
    void setRangeMin(int minimum, Redraw redraw);
    void setRangeMax(int maximum, Redraw redraw);
    void setRange(int minimum, int maximum, Redraw redraw); // minimum first, then maximum
    void setPosition(int position, Redraw redraw);
    int position() const;
};

// Moves values between members and controls. Loading writes members into the controls; saving
// reads them back and validates, stopping at the first control that fails.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate)
        : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

    Dialog& dialog() { return m_dialog; }
    bool isSaving() const { return m_saveAndValidate; }
    bool hasFailed() const { return m_failed; }
    void fail(int controlId);

private:
    Dialog& m_dialog;
    bool m_saveAndValidate;
    bool m_failed = false;
};

void exchangeControl(DataExchange& exchange, int controlId, Control& control);
void exchangeText(DataExchange& exchange, int controlId, std::string& value);
void exchangeText(DataExchange& exchange, int controlId, std::int32_t& value);

// An integer edit holds blanks and tabs around an optional minus sign and decimal digits; only the
// first 31 bytes count. Anything else, the empty text included, is not an integer.
std::optional<std::int32_t> parseIntegerEdit(std::string_view text);

inline constexpr std::string_view kNotAnIntegerMessage = "整数を入力してください。";

} // namespace ui
