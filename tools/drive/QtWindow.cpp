// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtWindow.h"

#include "dialog/PlayerDialog.h"
#include "transcript/DialogState.h"
#include "transcript/EventLog.h"
#include "transcript/player/PlayerTranscript.h"
#include "ui/qt/ListBoxWidget.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/QtWindowSystem.h"
#include "ui/qt/TrackbarWidget.h"
#include "ui/qt/scripted/PendingEvents.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace drive {
using ui::qt::TrackbarWidget;

// Hooks this object into the window system in three places: a tracer that records what the dialog
// asks for and draws, the script's clock, and an observer that answers modal windows while they
// are up. The callbacks capture `this` and the clock is passed by address, so the object must stay
// where it is until the destructor unhooks it.
QtWindow::QtWindow(ui::qt::QtWindowSystem& windows, transcript::EventLog& log)
    : m_windows(windows), m_log(log) {
    ui::qt::QtWindowSystem::Tracer tracer;
    // The observer further down gets just the Qt widget, so the request is kept here for it to log
    // the caption and text as the dialog gave them.
    tracer.messageBox = [this](const ui::MessageBoxRequest& request) { m_boxAsked = request; };
    tracer.fileDialog = [this](const ui::FileDialogRequest& request) {
        m_fileDialogAsked = request;
    };
    tracer.drawn = [this](ui::Point at, std::string_view bytes) {
        m_log.add("drawn " + std::to_string(at.x) + " " + std::to_string(at.y) + " " +
                  transcript::quoted(bytes));
    };
    // After inputEnded() the log already holds "input ended", so the end that it brings about adds
    // no second line.
    tracer.ended = [this](int result) {
        if (m_inputEnded)
            return;
        // The two usual results are written by name and others as a number: a result of 7 gives
        // "ended 7".
        std::string word = result == ui::IDOK       ? "IDOK"
                           : result == ui::IDCANCEL ? "IDCANCEL"
                                                    : std::to_string(result);
        m_log.add("ended " + word);
    };
    m_windows.setTracer(std::move(tracer));
    m_windows.setScriptClock(&m_clock);

    // Boxes, the file dialog and nested dialogs take the script's answers as the headless
    // backend does, and the account says so in its words.
    ui::qt::QtWindowSystem::ModalObserver observer;
    // With no answer queued, a yes/no box gets No and other boxes get OK. Each box uses up one
    // queued answer, even a box without a Yes button: with a single Yes queued, an OK box logs
    // "ok" and takes it, and a yes/no box after it falls back to No.
    observer.messageBox = [this](QMessageBox& box) {
        bool yesNo = box.standardButtons().testFlag(QMessageBox::Yes);
        auto answer = yesNo ? QMessageBox::No : QMessageBox::Ok;
        if (!m_boxAnswers.empty()) {
            if (yesNo && m_boxAnswers.front() == BoxAnswer::Yes)
                answer = QMessageBox::Yes;
            m_boxAnswers.pop_front();
        }
        const char* word = answer == QMessageBox::Yes  ? "yes"
                           : answer == QMessageBox::No ? "no"
                                                       : "ok";
        auto request = m_boxAsked.value_or(ui::MessageBoxRequest{});
        m_log.add("box " + transcript::quoted(request.caption) + " " +
                  transcript::quoted(request.text) + " " + word);
        // Clicking the real button closes the box along Qt's own path. The log line is written
        // before it, so it precedes whatever the dialog does with the answer.
        box.button(answer)->click();
    };
    // An empty queue and a queued empty optional both end in a cancel. Otherwise the path is
    // checked here first, and the dialog is either accepted with it or rejected.
    observer.fileDialog = [this](QFileDialog& dialog) {
        auto request = m_fileDialogAsked.value_or(ui::FileDialogRequest{});
        std::optional<std::string> answer;
        if (!m_fileAnswers.empty()) {
            answer = m_fileAnswers.front();
            m_fileAnswers.pop_front();
        }
        std::string entry =
            "filedialog " + transcript::quoted(request.title) + " " +
            transcript::quoted(request.filterDescription + "|" + request.filterPattern);
        std::optional<std::string> chosen;
        if (answer) {
            // A relative path is resolved against the process's working directory. If that fails
            // the path is used as the script wrote it; the error code overload keeps a failure
            // from throwing.
            std::error_code error;
            auto full = std::filesystem::absolute(*answer, error);
            chosen = error ? *answer : full.string();
            // The dialog refuses a name that is not an existing file; the user can only cancel.
            if (request.fileMustExist && !std::filesystem::is_regular_file(*chosen, error)) {
                // Clearing both optionals turns the refusal into a cancel: the line reads
                // "refused", the quoted path, then "cancel", and the dialog is rejected below.
                entry += " refused " + transcript::quoted(*answer);
                answer.reset();
                chosen.reset();
            }
        }
        // Logs the path in the script's spelling rather than the absolute one, so the account does
        // not depend on the directory the driver runs in.
        m_log.add(entry + " " + (answer ? transcript::quoted(*answer) : std::string("cancel")));
        if (!chosen) {
            dialog.reject();
            return;
        }
        dialog.selectFile(QFile::decodeName(QByteArray::fromStdString(*chosen)));
        // QFileDialog makes accept() protected while QDialog has it public. The cast gets past
        // that, and since the call is virtual it still runs QFileDialog's version.
        static_cast<QDialog&>(dialog).accept(); // as the Open button does
    };
    // Nested dialogs draw on the same queue as the boxes, so the order of the script's answers
    // covers both. A No cancels; a Yes, or an empty queue, means OK, unlike a yes/no box, where an
    // empty queue means No.
    observer.dialog = [this](ui::qt::QtDialogHost& nested) {
        int answer = ui::IDOK;
        if (!m_boxAnswers.empty()) {
            if (m_boxAnswers.front() == BoxAnswer::No)
                answer = ui::IDCANCEL;
            m_boxAnswers.pop_front();
        }
        const auto& tmpl = nested.dialogTemplate();
        m_log.add("dialog " + std::to_string(tmpl.id) + " " + transcript::quoted(tmpl.caption) +
                  " " + (answer == ui::IDOK ? "ok" : "cancel"));
        if (answer == ui::IDOK)
            if (auto* ok = qobject_cast<QPushButton*>(nested.controlWidget(ui::IDOK))) {
                ok->click();
                return;
            }
        // Reached for a cancel, and also when the template has no push button with the id IDOK.
        QTest::keyClick(&nested.window(), Qt::Key_Escape);
    };
    m_windows.setModalObserver(std::move(observer));
}

// Takes out all three hooks, since they refer to this object and its clock. The window system must
// therefore still be alive at this point.
QtWindow::~QtWindow() {
    m_windows.setTracer({});
    m_windows.setScriptClock(nullptr);
    m_windows.setModalObserver({});
}

// Needs a main dialog: the pointer is dereferenced unchecked. hasEnded() looks at the pointer
// itself, so it is the call to make when the dialog may be gone.
ui::qt::QtDialogHost& QtWindow::host() const {
    return *m_windows.mainHost();
}

// The id must belong to a control that has a widget. Callers that cast the result also rely on the
// control being of the kind their action is meant for.
QWidget& QtWindow::widget(int controlId) const {
    return *host().controlWidget(controlId);
}

QWindow* QtWindow::windowHandle() const {
    return host().window().windowHandle();
}

// A window that is not exposed in time is reported on stderr and the run goes on. Handling the
// pending events afterwards lets the first paint happen before the script acts.
void QtWindow::waitUntilShown() {
    if (!QTest::qWaitForWindowExposed(windowHandle(), 10000))
        std::cerr << "sorvanti-drive: the window was not shown within 10 s\n";
    processPending();
}

// The flag has to be set before quit(), because the tracer's `ended` callback checks it to stay
// silent.
void QtWindow::inputEnded() {
    m_log.add("input ended");
    m_inputEnded = true;
    host().loop().quit(-1);
}

const ui::DialogTemplate& QtWindow::dialogTemplate() const {
    return host().dialogTemplate();
}

bool QtWindow::hasEnded() const {
    auto* running = m_windows.mainHost();
    return !running || running->hasEnded();
}

void QtWindow::processPending() {
    ui::qt::scripted::processPendingEvents();
}

// Returns true when the caller must stop. It runs before an action touches the widget, so a
// disabled control gets neither focus nor events and leaves a line such as "ignored click 5
// disabled".
bool QtWindow::ignoredWhenDisabled(const char* action, int controlId) {
    if (host().isEnabled(controlId))
        return false;
    m_log.add(std::string("ignored ") + action + " " + std::to_string(controlId) + " disabled");
    return true;
}

void QtWindow::click(int controlId) {
    if (ignoredWhenDisabled("click", controlId))
        return;
    QWidget& button = widget(controlId);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    processPending();
}

// Shared by select and doubleClick, which have already checked that the control is enabled. An
// index outside the list has no item and clears the selection instead.
void QtWindow::clickLine(int controlId, int index, bool twice) {
    auto& list = static_cast<ui::qt::ListBoxWidget&>(widget(controlId));
    list.setFocus(Qt::MouseFocusReason);
    QListWidgetItem* item = list.item(index);
    if (!item) {
        // No line there: the click lands below the last line and selects nothing.
        host().setListBoxSelection(controlId, -1);
    } else {
        // Scrolling comes first because an item out of view has its rectangle outside the
        // viewport, where a click would miss it. The rectangle is in viewport coordinates, hence
        // the clicks go to list.viewport().
        list.scrollToItem(item);
        QPoint at = list.visualItemRect(item).center();
        if (twice)
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }
    processPending();
}

void QtWindow::select(int controlId, int index) {
    if (ignoredWhenDisabled("select", controlId))
        return;
    clickLine(controlId, index, false);
}

void QtWindow::doubleClick(int controlId, int index) {
    if (ignoredWhenDisabled("dblclick", controlId))
        return;
    clickLine(controlId, index, true);
}

// Leaves the left button down and stores the press point in m_pointer, which release() needs
// later. A script therefore pairs each drag with a release.
void QtWindow::drag(int controlId, int position) {
    if (ignoredWhenDisabled("drag", controlId))
        return;
    auto& trackbar = static_cast<TrackbarWidget&>(widget(controlId));
    // The press on the thumb paints it pressed; then the hand moves it to the position, finer
    // than the pointer's pixels, and it paints again there.
    m_pointer =
        trackbar.mapTo(&host().window(), trackbar.thumbRect(trackbar.state().position).center());
    // Sent to the window rather than the trackbar, so Qt finds the widget under the point itself,
    // as for a real press. That is why the point was mapped to window coordinates.
    QTest::mousePress(windowHandle(), Qt::LeftButton, {}, m_pointer);
    processPending();
    // Moves the thumb without moving the pointer, so m_pointer still names the spot where the
    // button went down.
    trackbar.moveHeldThumb(position);
    processPending();
}

// The button comes up where the last drag pressed it; the id serves just for the disabled check.
void QtWindow::release(int controlId) {
    if (ignoredWhenDisabled("release", controlId))
        return;
    QTest::mouseRelease(windowHandle(), Qt::LeftButton, {}, m_pointer);
    processPending();
}

// Replaces the whole text: insert() overwrites the selection that selectAll() made, so typing "b"
// over "abc" leaves "b", and empty bytes clear the field. The bytes are read as UTF-8.
void QtWindow::type(int controlId, const std::string& bytes) {
    if (ignoredWhenDisabled("type", controlId))
        return;
    auto& edit = static_cast<QLineEdit&>(widget(controlId));
    edit.setFocus(Qt::MouseFocusReason);
    edit.selectAll();
    edit.insert(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    processPending();
}

// Without a focus id the key goes to whichever widget has the focus, or to the dialog window when
// none has. Keys other than Enter are sent as Escape.
void QtWindow::press(Key key, std::optional<int> focus) {
    if (focus)
        widget(*focus).setFocus(Qt::OtherFocusReason);
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = &host().window();
    QTest::keyClick(target, key == Key::Enter ? Qt::Key_Return : Qt::Key_Escape);
    processPending();
}

void QtWindow::clickCloseBox() {
    host().window().close();
    processPending();
}

// Plays both halves of a drop: the window first sees the drag enter and may refuse it, and the
// drop follows only if it accepted. Both events point to `carried` on the stack, which works
// because sendEvent delivers before it returns.
void QtWindow::dropFile(const std::string& path) {
    QMimeData carried;
    carried.setUrls({QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)))});
    QWidget& window = host().window();
    QPoint at = window.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    bool taken = enter.isAccepted();
    m_log.add("drop " + transcript::quoted(path) + (taken ? " taken" : " refused"));
    if (taken) {
        QDropEvent drop(at, Qt::CopyAction, &carried, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &drop);
    }
    processPending();
}

// Asks first whether the dialog takes the file, so that the outcome is logged ahead of anything
// that opening it causes.
void QtWindow::openArgument(const std::string& path) {
    bool taken = host().takesFile(path, ui::DialogManager::GivenBy::CommandLine);
    m_log.add("argument " + transcript::quoted(path) + (taken ? " taken" : " refused"));
    if (taken)
        host().openArgument(path);
    processPending();
}

void QtWindow::sysCommand(unsigned commandId) {
    host().chooseFromWindowMenu(commandId);
    processPending();
}

void QtWindow::clickAt(ui::Point at) {
    QTest::mouseClick(windowHandle(), Qt::LeftButton, {}, QPoint(at.x, at.y));
    processPending();
}

void QtWindow::paintAll() {
    host().invalidate(std::nullopt, ui::Erase::Yes);
    processPending();
}

// When timer 1 does not fire, nothing has changed and the pending events are left alone.
bool QtWindow::tick() {
    if (!host().loop().fireWhenDue(1, m_clock))
        return false;
    processPending();
    return true;
}

// The loop moves m_clock itself and is given processPending to call, so that what the timers set
// off can be handled while time passes and not just at the end.
void QtWindow::advanceClock(std::chrono::milliseconds duration) {
    host().loop().letTimePass(m_clock, duration, [this] { processPending(); });
}

void QtWindow::post(const ui::Message& message) {
    host().loop().port()->post(message);
    processPending();
}

// Reads each control from its live widget. The widget's type decides what is filled in: a
// trackbar's state, a list's lines and selection, or a text. The rest keeps its default, such as a
// selection of -1.
std::vector<std::string> QtWindow::renderState(const CPlayerDialog& dialog) const {
    // The texts and lines as the window holds them, kept here while the account refers to them.
    struct Held {
        std::string text;
        std::vector<std::string> lines;
    };
    const auto& controls = host().dialogTemplate().controls;
    std::vector<Held> held;
    // Needed for correctness, not speed: the states may refer to strings and lines inside `held`,
    // and a reallocation would move them. At most one entry is added for each control, so this
    // capacity is enough.
    held.reserve(controls.size());
    std::vector<transcript::ControlState> states;
    for (const auto& control : controls) {
        // Controls with the shared static id cannot be told apart by id, so they are left out.
        if (control.id == ui::kStaticId)
            continue;
        auto& kept = held.emplace_back();
        QWidget* shown = host().controlWidget(control.id);
        ui::TrackbarState trackbar;
        int selection = -1;
        if (auto* bar = dynamic_cast<TrackbarWidget*>(shown)) {
            trackbar = bar->state();
        } else if (auto* list = dynamic_cast<ui::qt::ListBoxWidget*>(shown)) {
            // Reads the bytes stored with each item rather than its display text, so the account
            // does not depend on how they were decoded for the screen.
            for (int row = 0; row < list->count(); ++row)
                kept.lines.push_back(list->item(row)
                                         ->data(ui::qt::ListBoxWidget::kBytesRole)
                                         .toByteArray()
                                         .toStdString());
            selection = host().listBoxSelection(control.id);
        } else {
            kept.text = host().text(control.id);
        }
        states.push_back({control.id, control.kind, kept.text, host().isEnabled(control.id),
                          trackbar, selection, kept.lines});
    }
    return transcript::renderDialogState(std::move(states), host().loop().timerPeriod(1),
                                         transcript::timelineFields(dialog));
}

} // namespace drive
