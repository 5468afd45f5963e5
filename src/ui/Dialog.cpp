// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Dialog.h"

#include "ui/WindowSystem.h"

#include <charconv>
#include <limits>

namespace ui {

// Runs template-built dialogs modally on a backend window and links their controls and values to
// it. doModal owns the window for one run; a message enters through windowProc, goes to the
// derived class's map and, if no row matches, to defaultProcessing. Controls hold just a dialog
// pointer and an id, so their calls need an attached control and a live window. updateData moves
// values through a DataExchange, whose failure flag decides whether OnOK may end the dialog.
// g_activeModal links nested runs.
Dialog::Dialog(const DialogTemplate& tmpl, Dialog* parent) : m_template(tmpl), m_parent(parent) {}

Dialog::~Dialog() = default;

namespace {

// The innermost dialog running modally: the owner of a dialog shown without a parent.
Dialog* g_activeModal = nullptr;

} // namespace

int Dialog::doModal() {
    Dialog* ownerDialog = m_parent ? m_parent : g_activeModal;
    // An owner dialog without a window gives no owner at all; the active modal dialog is not tried
    // in place of an explicit parent.
    DialogHost* owner = ownerDialog && ownerDialog->hasWindow() ? &ownerDialog->host() : nullptr;
    m_host = windowSystem().createDialog(*this, m_template, owner);
    // Cleared so that the same object can run again: left set by an earlier endDialog, it would
    // make windowProc swallow even WM_CREATE.
    m_ended = false;
    if (windowProc({WM_CREATE}) == -1) {
        m_host.reset();
        return -1;
    }
    m_host->createControls();
    // A nonzero answer leaves the choice of focus to the dialog code here; a handler that has set
    // the focus itself answers 0 to keep it.
    if (windowProc({WM_INITDIALOG}) != 0)
        focusFirstTabStop();
    m_host->show();
    // Saved and restored like a stack: when A opens B, the pointer goes from A to B and back to A
    // once B's loop returns.
    Dialog* outer = g_activeModal;
    g_activeModal = this;
    int result = m_host->loop().run();
    g_activeModal = outer;
    // The port is reached through the host, so it must be closed before the reset; after that,
    // endDialog and postMessage do nothing.
    m_host->loop().port()->close();
    m_host.reset();
    return result;
}

void Dialog::endDialog(int result) {
    if (!m_host)
        return;
    // Set before the loop is told to quit, so messages sent by the handler that is still running
    // are already dropped.
    m_ended = true;
    m_host->loop().quit(result);
}

LResult Dialog::windowProc(const Message& message) {
    if (m_ended)
        return 0;
    LResult result = 0;
    // The returned bool, not the result, decides the fallback: a row that matched and answered 0
    // still keeps the default handling out.
    if (dispatchToMap(message, result))
        return result;
    return defaultProcessing(message);
}

LResult Dialog::defaultProcessing(const Message& message) {
    switch (message.id) {
    case WM_INITDIALOG:
        return OnInitDialog() ? 1 : 0;
    case WM_COMMAND:
        if (commandCode(message) != BN_CLICKED)
            return 0;
        if (commandControlId(message) == IDOK)
            OnOK();
        else if (commandControlId(message) == IDCANCEL)
            OnCancel();
        return 0;
    // Posting, unlike sending, lets the current handler finish before OnCancel runs from the loop.
    case WM_CLOSE:
        // A dialog turns its close request into the cancel command.
        postMessage(commandMessage(IDCANCEL, BN_CLICKED));
        return 0;
    case WM_SYSCOMMAND: {
        // The low four bits are not part of the command number: 0xF063 is compared as 0xF060.
        auto command = static_cast<unsigned>(message.wParam) & 0xFFF0u;
        if (command == SC_CLOSE)
            sendMessage({WM_CLOSE});
        else if (m_host)
            m_host->defaultSysCommand(command);
        return 0;
    }
    case WM_QUERYDRAGICON:
        return 0;
    default:
        return 0;
    }
}

void Dialog::postMessage(const Message& message) {
    if (m_host)
        m_host->loop().port()->post(message);
}

MessagePortRef Dialog::messagePort() {
    return m_host ? m_host->loop().port() : nullptr;
}

// Unlike postMessage, this and the window calls below use m_host unchecked, so they are valid only
// while doModal holds a window.
void Dialog::setItemText(int controlId, std::string_view bytes) {
    m_host->setText(controlId, bytes);
}

std::string Dialog::itemText(int controlId) const {
    return m_host->text(controlId);
}

void Dialog::setItemInt(int controlId, std::int32_t value) {
    m_host->setText(controlId, std::to_string(value));
}

void Dialog::setFocusTo(int controlId) {
    m_host->setFocus(controlId);
}

void Dialog::startTimer(unsigned timerId, int periodMs) {
    m_host->loop().startTimer(timerId, periodMs);
}

void Dialog::killTimer(unsigned timerId) {
    m_host->loop().killTimer(timerId);
}

void Dialog::invalidate(const Rect& area, Erase erase) {
    m_host->invalidate(area, erase);
}

void Dialog::drawText(Point at, std::string_view bytes) {
    m_host->drawText(at, bytes);
}

int Dialog::messageBox(std::string_view text, std::optional<std::string_view> caption,
                       MessageBoxButtons buttons) {
    MessageBoxRequest request{std::string(text), std::string(caption.value_or(applicationName())),
                              buttons, MessageBoxIcon::None};
    return m_host->messageBox(request);
}

int Dialog::applicationMessageBox(std::string_view text, MessageBoxButtons buttons) {
    MessageBoxRequest request{std::string(text), applicationName(), buttons,
                              MessageBoxIcon::Warning};
    return m_host->messageBox(request);
}

bool Dialog::updateData(bool saveAndValidate) {
    // The exchange lives for one call, so a failed attempt leaves no mark on the next one.
    DataExchange exchange(*this, saveAndValidate);
    DoDataExchange(exchange);
    return !exchange.hasFailed();
}

bool Dialog::OnInitDialog() {
    // A failed load ends the run with -1, the value doModal also gives when WM_CREATE is refused;
    // returning false keeps the default focus from being set.
    if (!updateData(false)) {
        endDialog(-1);
        return false;
    }
    return true;
}

void Dialog::OnOK() {
    // On failure the dialog stays open; DataExchange::fail has already shown the message and moved
    // the focus.
    if (!updateData(true))
        return;
    endDialog(IDOK);
}

void Dialog::OnCancel() {
    endDialog(IDCANCEL);
}

// Runs after WM_INITDIALOG, so controls disabled there are passed over. If none qualifies, the
// focus is left alone.
void Dialog::focusFirstTabStop() {
    for (const auto& control : m_template.controls) {
        if (control.tabStop && control.id != kStaticId && m_host->isEnabled(control.id)) {
            m_host->setFocus(control.id);
            return;
        }
    }
}

void Control::attach(Dialog& dialog, int controlId) {
    m_dialog = &dialog;
    m_controlId = controlId;
}

// Asked of the dialog on each call and not cached, because every doModal run creates a new host
// while the control stays attached.
DialogHost& Control::host() const {
    return m_dialog->host();
}

void Control::setEnabled(bool enabled) {
    host().setEnabled(m_controlId, enabled);
}

bool Control::isEnabled() const {
    return host().isEnabled(m_controlId);
}

void Button::setCaption(std::string_view bytes) {
    host().setText(controlId(), bytes);
}

std::string Button::caption() const {
    return host().text(controlId());
}

int ListBox::insertString(int index, std::string_view bytes) {
    return host().listBoxInsert(controlId(), index, bytes);
}

void ListBox::resetContent() {
    host().listBoxReset(controlId());
}

int ListBox::currentSelection() const {
    return host().listBoxSelection(controlId());
}

void ListBox::setCurrentSelection(int index) {
    host().setListBoxSelection(controlId(), index);
}

void Trackbar::setRangeMin(int minimum, Redraw redraw) {
    host().setTrackbarMinimum(controlId(), minimum, redraw);
}

void Trackbar::setRangeMax(int maximum, Redraw redraw) {
    host().setTrackbarMaximum(controlId(), maximum, redraw);
}

void Trackbar::setRange(int minimum, int maximum, Redraw redraw) {
    // The first step asks for no redraw, so the caller's redraw choice applies once, when both
    // ends are set.
    setRangeMin(minimum, Redraw::No);
    setRangeMax(maximum, redraw);
}

void Trackbar::setPosition(int position, Redraw redraw) {
    host().setTrackbarPosition(controlId(), position, redraw);
}

int Trackbar::position() const {
    return host().trackbarPosition(controlId());
}

void DataExchange::fail(int controlId) {
    m_failed = true;
    m_dialog.applicationMessageBox(kNotAnIntegerMessage, MessageBoxButtons::Ok);
    // Comes after the modal box has closed, so that the focus ends up on the rejected control.
    m_dialog.setFocusTo(controlId);
}

void exchangeControl(DataExchange& exchange, int controlId, Control& control) {
    // DoDataExchange runs on every updateData; only the first pass attaches.
    if (!control.isAttached())
        control.attach(exchange.dialog(), controlId);
}

void exchangeText(DataExchange& exchange, int controlId, std::string& value) {
    // After a failure the remaining fields are skipped and keep their old values, while fields
    // saved earlier keep their new ones.
    if (exchange.hasFailed())
        return;
    if (exchange.isSaving())
        value = exchange.dialog().itemText(controlId);
    else
        exchange.dialog().setItemText(controlId, value);
}

void exchangeText(DataExchange& exchange, int controlId, std::int32_t& value) {
    if (exchange.hasFailed())
        return;
    if (!exchange.isSaving()) {
        exchange.dialog().setItemInt(controlId, value);
        return;
    }
    auto parsed = parseIntegerEdit(exchange.dialog().itemText(controlId));
    if (!parsed) {
        exchange.fail(controlId);
        return;
    }
    value = *parsed;
}

// Scans blanks, sign, digits and blanks in turn, then requires the end of the text. "  -42 " gives
// -42; "- 5" fails for want of digits right after the sign, and "1 2" because the scan stops at
// the 2.
std::optional<std::int32_t> parseIntegerEdit(std::string_view text) {
    text = text.substr(0, 31);
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    bool negative = at < text.size() && text[at] == '-';
    if (negative)
        ++at;
    std::size_t digitsStart = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    std::size_t digitsEnd = at;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (digitsStart == digitsEnd || at != text.size())
        return std::nullopt;

    // Values beyond 32 bits are held at the nearest end of the range.
    std::int64_t magnitude = 0;
    auto digits = text.substr(digitsStart, digitsEnd - digitsStart);
    // Up to 31 digits can overflow even 64 bits; from_chars then leaves magnitude at 0, so the
    // error code must be checked as well as the value.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    (void)end;
    // One above the 32-bit maximum, so that -2147483648 stays reachable. "3000000000" is first
    // held at 2147483648 and then lowered to 2147483647; "-3000000000" becomes -2147483648.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    if (error == std::errc::result_out_of_range || magnitude > limit)
        magnitude = limit;
    std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<std::int32_t>::max())
        signedValue = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(signedValue);
}

} // namespace ui
