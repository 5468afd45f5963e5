// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/headless/HeadlessDialogHost.h"

#include "ui/Dialog.h"

namespace ui::headless {

// Plays a dialog's window without a screen: controls are plain records, a due paint is a flag or
// an id in a set, and the user's actions are methods that a script calls. An action changes the
// records or sends the dialog a message, then processPending handles posted messages and paints
// until none is left or the loop has quit. The loop's wait callback fetches the next action, and
// the window system supplies the answers to boxes and file dialogs and keeps the log.
// createControls has to run before anything looks a control up by id.
HeadlessDialogHost::HeadlessDialogHost(HeadlessWindowSystem& system, Dialog& dialog,
                                       const DialogTemplate& tmpl, DialogHost* owner,
                                       std::intptr_t handle)
    : m_system(system), m_dialog(dialog), m_template(tmpl), m_owner(owner), m_handle(handle),
      m_manager(dialog, *this, tmpl, m_baseUnits),
      m_loop(system.clock(), [this](const Message& message) { deliver(message); }) {
    MainLoop::Backend backend;
    backend.wait = [this] { waitForInput(); };
    backend.quitting = [this] {
        // Only a dialog without an owner logs its end, and not when the script ran out, which has
        // a log line of its own.
        if (!m_owner && !m_inputEnded)
            recordEnd();
    };
    m_loop.setBackend(std::move(backend));
}

HeadlessDialogHost::~HeadlessDialogHost() {
    m_system.forget(this);
}

void HeadlessDialogHost::createControls() {
    for (const auto& control : m_template.controls) {
        // Controls with this id get no record, so they hold no state and cannot take the focus.
        if (control.id == kStaticId)
            continue;
        HeadlessControl state;
        // The record points at the template's entry instead of copying it, so the entry has to
        // outlive the record.
        state.tmpl = &control;
        state.text = std::string(control.text);
        m_controls.add(control.id, state);
    }
}

void HeadlessDialogHost::show() {
    // Only marks the window; the paint itself is delivered by the next processPending.
    invalidate(std::nullopt, Erase::Yes);
}

// The loop waits for the script's next action: everything that follows the last one is handled
// first. A dialog over the main one is answered like a box.
void HeadlessDialogHost::waitForInput() {
    if (m_owner) {
        m_dialog.windowProc(commandMessage(m_system.answerDialog(m_template), BN_CLICKED));
        processPending();
        // Its answer that did not end it (a value it refused) leaves it as it was.
        m_loop.quit(m_loop.result());
        return;
    }
    processPending();
    // A pending message may have ended the dialog; the script's next action is then left untaken.
    if (m_loop.hasQuit())
        return;
    auto* input = m_system.input();
    if (!input || !input->next(*this)) {
        m_system.log().add("input ended");
        // Set before quit, which calls the quitting callback at once; that callback reads the
        // flag.
        m_inputEnded = true;
        m_loop.quit(-1);
    }
}

void HeadlessDialogHost::recordEnd() {
    int result = m_loop.result();
    // Results without a word here are logged as numbers: IDYES gives "ended 6".
    std::string word = result == IDOK       ? "IDOK"
                       : result == IDCANCEL ? "IDCANCEL"
                                            : std::to_string(result);
    m_system.log().add("ended " + word);
}

const HeadlessControl& HeadlessDialogHost::control(int controlId) const {
    return m_controls.at(controlId);
}

void HeadlessDialogHost::setText(int controlId, std::string_view bytes) {
    m_controls.at(controlId).text = std::string(bytes);
}

std::string HeadlessDialogHost::text(int controlId) const {
    return control(controlId).text;
}

void HeadlessDialogHost::setEnabled(int controlId, bool enabled) {
    auto& state = m_controls.at(controlId);
    // Setting the state it already has asks for no paint.
    if (state.enabled == enabled)
        return;
    state.enabled = enabled;
    schedulePaint(controlId);
}

bool HeadlessDialogHost::isEnabled(int controlId) const {
    return control(controlId).enabled;
}

void HeadlessDialogHost::schedulePaint(int controlId) {
    // Other kinds of control are passed over, so callers may give any control's id. The set keeps
    // an id once, so several changes before the next paint cost one paint.
    if (control(controlId).tmpl->kind == ControlKind::Trackbar)
        m_trackbarsNeedingPaint.insert(controlId);
}

void HeadlessDialogHost::setTrackbarMinimum(int controlId, int minimum, Redraw redraw) {
    // The answer depends on redraw alone: with Redraw::Yes a paint is scheduled even when the
    // thumb stays where it was.
    if (m_controls.at(controlId).trackbar.changeMinimum(minimum, redraw))
        schedulePaint(controlId);
}

void HeadlessDialogHost::setTrackbarMaximum(int controlId, int maximum, Redraw redraw) {
    if (m_controls.at(controlId).trackbar.changeMaximum(maximum, redraw))
        schedulePaint(controlId);
}

void HeadlessDialogHost::setTrackbarPosition(int controlId, int position, Redraw redraw) {
    if (DialogManager::moveThumb(m_controls.at(controlId).trackbar, position, redraw,
                                 DialogManager::ThumbMovedBy::Program))
        schedulePaint(controlId);
}

int HeadlessDialogHost::trackbarPosition(int controlId) const {
    return control(controlId).trackbar.position;
}

int HeadlessDialogHost::listBoxInsert(int controlId, int index, std::string_view bytes) {
    auto& lines = m_controls.at(controlId).lines;
    // An index outside the list appends: with 3 lines, both -1 and 7 become 3, and the caller gets
    // back the index really used.
    if (index < 0 || index > static_cast<int>(lines.size()))
        index = static_cast<int>(lines.size());
    lines.insert(lines.begin() + index, std::string(bytes));
    return index;
}

void HeadlessDialogHost::listBoxReset(int controlId) {
    auto& state = m_controls.at(controlId);
    state.lines.clear();
    state.selection = -1;
}

int HeadlessDialogHost::listBoxSelection(int controlId) const {
    return control(controlId).selection;
}

void HeadlessDialogHost::setListBoxSelection(int controlId, int index) {
    auto& state = m_controls.at(controlId);
    // An index without a line clears the selection, stored as -1.
    state.selection = index >= 0 && index < static_cast<int>(state.lines.size()) ? index : -1;
}

// The dialog itself is marked whatever the area; the area only chooses which trackbars are painted
// with it. The erase choice makes no difference here.
void HeadlessDialogHost::invalidate(std::optional<Rect> area, Erase) {
    m_dialogNeedsPaint = true;
    for (int id : m_manager.controlsUnder(area))
        schedulePaint(id);
}

void HeadlessDialogHost::drawText(Point at, std::string_view bytes) {
    m_drawn.push_back({at, std::string(bytes)});
    m_system.log().add("drawn " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                       transcript::quoted(bytes));
}

Rect HeadlessDialogHost::clientRect() const {
    // A minimized window reports the size given to minimize instead of the one worked out from the
    // template.
    if (m_iconic)
        return {0, 0, m_iconicClient.width, m_iconicClient.height};
    auto size = dialogSize(m_template, m_baseUnits);
    return {0, 0, size.width, size.height};
}

int HeadlessDialogHost::messageBox(const MessageBoxRequest& request) {
    return m_system.answerBox(request);
}

std::optional<std::string> HeadlessDialogHost::openFileDialog(const FileDialogRequest& request) {
    return m_manager.openFile([&] { return m_system.answerFileDialog(request); });
}

void HeadlessDialogHost::deliver(const Message& message) {
    m_dialog.windowProc(message);
}

// Each pass handles one thing and starts over: posted messages first, then the dialog's paint,
// then a single trackbar. A message posted by a paint handler is therefore delivered before the
// next paint. Timers are not fired here.
void HeadlessDialogHost::processPending() {
    while (!m_loop.hasQuit()) {
        if (m_loop.deliverPosted())
            continue;
        if (m_dialogNeedsPaint) {
            // Cleared before the delivery, so an invalidate from inside the paint handler leads to
            // another paint instead of being lost.
            m_dialogNeedsPaint = false;
            ++m_paintCount;
            deliver({WM_PAINT});
            continue;
        }
        if (m_trackbarsNeedingPaint.empty())
            return;
        // Children paint in template order.
        for (const auto& control : m_template.controls) {
            // erase both tests for the id and removes it, ahead of the delivery, so the handler
            // can schedule the same trackbar again. Stopping after one lets new messages and the
            // dialog's paint go ahead of the next trackbar.
            if (m_trackbarsNeedingPaint.erase(control.id)) {
                deliver(notifyMessage(control.id, NM_CUSTOMDRAW));
                break;
            }
        }
    }
}

bool HeadlessDialogHost::ignoredWhenDisabled(const char* action, int controlId) {
    // An action on a disabled control is logged and the caller returns at once: no focus change,
    // no message, no pending work.
    if (control(controlId).enabled)
        return false;
    m_system.log().add(std::string("ignored ") + action + " " + std::to_string(controlId) +
                       " disabled");
    return true;
}

void HeadlessDialogHost::click(int controlId) {
    if (ignoredWhenDisabled("click", controlId))
        return;
    m_focus = controlId;
    deliver(commandMessage(controlId, BN_CLICKED));
    processPending();
}

void HeadlessDialogHost::dropFile(std::string_view path) {
    bool taken = m_manager.acceptsFile(path);
    m_system.log().add("drop " + transcript::quoted(path) + (taken ? " taken" : " refused"));
    // A refused file is only logged, but pending work is still handled.
    if (taken)
        m_manager.fileGiven(path);
    processPending();
}

void HeadlessDialogHost::openArgument(std::string_view path) {
    bool taken = m_manager.acceptsFile(path, DialogManager::GivenBy::CommandLine);
    m_system.log().add("argument " + transcript::quoted(path) + (taken ? " taken" : " refused"));
    if (taken)
        m_manager.fileGiven(path, DialogManager::GivenBy::CommandLine);
    processPending();
}

void HeadlessDialogHost::select(int controlId, int index) {
    if (ignoredWhenDisabled("select", controlId))
        return;
    m_focus = controlId;
    // No message tells the dialog of the new selection; it finds it when it next asks for
    // listBoxSelection.
    setListBoxSelection(controlId, index);
    processPending();
}

void HeadlessDialogHost::doubleClick(int controlId, int index) {
    if (ignoredWhenDisabled("dblclick", controlId))
        return;
    m_focus = controlId;
    // The selection is set before the message goes out, so the handler reads the line that was
    // double-clicked.
    setListBoxSelection(controlId, index);
    deliver(commandMessage(controlId, LBN_DBLCLK));
    processPending();
}

// Moves the thumb without sending a message of its own; the dialog hears of it through the
// trackbar's paint. A whole gesture is one or more drags followed by release, which sends
// NM_RELEASEDCAPTURE.
void HeadlessDialogHost::drag(int controlId, int position) {
    if (ignoredWhenDisabled("drag", controlId))
        return;
    m_focus = controlId;
    // The press on the thumb and the move to the position: one paint, even where it stays.
    if (DialogManager::moveThumb(m_controls.at(controlId).trackbar, position, Redraw::Yes,
                                 DialogManager::ThumbMovedBy::Hand))
        schedulePaint(controlId);
    processPending();
}

void HeadlessDialogHost::release(int controlId) {
    if (ignoredWhenDisabled("release", controlId))
        return;
    deliver(notifyMessage(controlId, NM_RELEASEDCAPTURE));
    processPending();
}

void HeadlessDialogHost::type(int controlId, std::string_view bytes) {
    if (ignoredWhenDisabled("type", controlId))
        return;
    m_focus = controlId;
    // Replaces the whole text rather than adding to it, and sends no message.
    setText(controlId, bytes);
    processPending();
}

void HeadlessDialogHost::press(Key key, std::optional<int> focus) {
    if (focus)
        m_focus = *focus;
    std::optional<int> focused;
    // m_focus counts only while it names a control that has a record; otherwise the manager is
    // told that nothing has the focus.
    if (m_controls.find(m_focus))
        focused = m_focus;
    // When the key stands for a button, it goes through click, so a disabled button is logged and
    // ignored just as with the mouse.
    if (auto button = m_manager.key(key, focused))
        click(*button);
    processPending();
}

void HeadlessDialogHost::clickCloseBox() {
    m_manager.closeRequested();
    processPending();
}

void HeadlessDialogHost::sysCommand(unsigned commandId) {
    deliver({WM_SYSCOMMAND, commandId, 0});
    processPending();
}

void HeadlessDialogHost::clickAt(Point at) {
    if (auto id = m_manager.click(at, MK_LBUTTON)) {
        // Buttons go through click with its check for disabled ones; another control that the
        // manager names only takes the focus.
        auto kind = control(*id).tmpl->kind;
        if (kind == ControlKind::Button || kind == ControlKind::DefaultButton)
            click(*id);
        else
            m_focus = *id;
        return;
    }
    processPending();
}

void HeadlessDialogHost::paintAll() {
    invalidate(std::nullopt, Erase::Yes);
    processPending();
}

bool HeadlessDialogHost::tick(unsigned timerId) {
    // A timer that is not running leaves the clock where it is and handles nothing.
    if (!m_loop.fireWhenDue(timerId, m_system.clock()))
        return false;
    processPending();
    return true;
}

void HeadlessDialogHost::advanceClock(std::chrono::milliseconds duration) {
    // Pending work is handled after each firing, so the posts and paints one timer causes are done
    // before the clock moves on to the next.
    m_loop.letTimePass(m_system.clock(), duration, [this] { processPending(); });
}

void HeadlessDialogHost::minimize(Size client) {
    // Set before the pending paint is handled, so a handler that asks for clientRect already gets
    // the minimized size.
    m_iconic = true;
    m_iconicClient = client;
    invalidate(std::nullopt, Erase::Yes);
    processPending();
}

} // namespace ui::headless
