// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/QtDialogHost.h"

#include "ui/Dialog.h"
#include "ui/qt/DialogFont.h"
#include "ui/qt/ListBoxWidget.h"
#include "ui/qt/QtText.h"
#include "ui/qt/QtWindowSystem.h"
#include "ui/qt/TrackbarWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace ui::qt {
namespace {

constexpr unsigned SC_MOVE = 0xF010;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_RESTORE = 0xF120;

// What a plain client-area device context draws with: the system font of a Japanese desktop.
constexpr int kDrawnTextPixels = 16;

QRect toQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// "Description (pattern)" as the file dialog reads a filter, without doubling a pattern that the
// description already ends with.
QString fileFilter(const FileDialogRequest& request) {
    QString description = shownText(request.filterDescription);
    QString pattern = shownText(request.filterPattern);
    QString suffix = QLatin1Char('(') + pattern + QLatin1Char(')');
    if (pattern.isEmpty() || description.endsWith(suffix))
        return description;
    return description + QLatin1Char(' ') + suffix;
}

// Text set into an edit shows from its first character, as the platform's edit shows it; the
// caret at the end would scroll a long text to its last characters.
void showFromTheStart(QLineEdit& edit, const QString& text) {
    edit.setText(text);
    edit.setCursorPosition(0);
}

// Our edits are written left to right, whatever they hold. Left to decide for itself, an empty
// edit asks the input method which way the user types, to place its caret; Qt's Wayland input
// method cannot answer on a desktop without a keyboard and brings the program down. The edit's
// own key for choosing the direction (the one a user presses to write left to right) fixes it
// without the question; a widget's layout direction does not reach the text.
void writeLeftToRight(QLineEdit& edit) {
    QKeyEvent leftToRight(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &leftToRight);
}

// The keyboard's request for a context menu (the Menu key, which the X11 platform turns into
// one before the key itself arrives) opens the window menu over an edit too, as the Menu key does
// over every other control; a right-click on an edit keeps the edit's own menu.
class KeyboardMenuOpensWindowMenu : public QObject {
public:
    explicit KeyboardMenuOpensWindowMenu(DialogWindow& window)
        : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu ||
            static_cast<QContextMenuEvent*>(event)->reason() != QContextMenuEvent::Keyboard)
            return QObject::eventFilter(watched, event);
        m_window.openWindowMenu(m_window.mapToGlobal(QPoint(0, 0)));
        return true;
    }

private:
    DialogWindow& m_window;
};

// The program speaks Japanese whatever the desktop's language: its boxes' buttons say so too, as
// on a Japanese desktop (Qt would caption them in the language of the locale, or in English).
void captionButtonsInJapanese(QMessageBox& box) {
    const std::pair<QMessageBox::StandardButton, QString> captions[] = {
        {QMessageBox::Ok, QStringLiteral("OK")},
        {QMessageBox::Cancel, QStringLiteral("キャンセル")},
        {QMessageBox::Yes, QStringLiteral("はい(&Y)")},
        {QMessageBox::No, QStringLiteral("いいえ(&N)")},
    };
    for (const auto& [which, caption] : captions)
        if (QAbstractButton* button = box.button(which))
            button->setText(caption);
}

void captionButtonsInJapanese(QFileDialog& dialog) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("ファイルの場所(&I):"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類(&T):"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("開く(&O)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
}

} // namespace

QtDialogHost::QtDialogHost(QtWindowSystem& system, Dialog& dialog, const DialogTemplate& tmpl,
                           QtDialogHost* owner)
    : m_system(system), m_dialog(dialog), m_template(tmpl), m_owner(owner),
      m_window(std::make_unique<DialogWindow>(owner ? &owner->window() : nullptr,
                                              static_cast<DialogWindowEvents&>(*this))),
      m_font(dialogFont(tmpl)), m_baseUnits(measureBaseUnits(m_font)),
      m_manager(dialog, *this, tmpl, m_baseUnits),
      m_loop(system.clock(), [this](const Message& message) { deliver(message); }) {
    m_window->setFont(m_font);
    m_window->setWindowTitle(shownText(tmpl.caption));
    Size size = dialogSize(tmpl, m_baseUnits);
    m_window->setFixedSize(size.width, size.height);
    addSystemEntries();
    // Alt+Space opens the window menu whichever control has the focus. Most desktops keep
    // Alt+Space for their own window menu, so the keys their users open a context menu with,
    // Shift+F10 and the Menu key, open it as well.
    for (QKeySequence keys : {QKeySequence(Qt::ALT | Qt::Key_Space),
                              QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* menuKey = new QShortcut(keys, m_window.get());
        QObject::connect(menuKey, &QShortcut::activated, m_window.get(), [window = m_window.get()] {
            window->openWindowMenu(window->mapToGlobal(QPoint(0, 0)));
        });
    }
    m_keyboardMenu = new KeyboardMenuOpensWindowMenu(*m_window);

    MainLoop::Backend backend;
    // Another thread posts through the port; the message is handled on the window's thread, one
    // queued call for each, in the order posted. Once the window is gone the queued calls are
    // dropped with it, and the port is closed before that. (A dialog that has ended hears none of
    // them: the dialog itself sees to that.)
    DialogWindow* window = m_window.get();
    backend.posted = [this, window] {
        QMetaObject::invokeMethod(
            window, [this] { m_loop.deliverPosted(); }, Qt::QueuedConnection);
    };
    // On a script's clock only the script fires the timers.
    if (!system.scriptClock()) {
        m_timer = new QTimer(m_window.get());
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, m_window.get(), [this] { timerDue(); });
        backend.timersChanged = [this] { scheduleTimer(); };
    }
    backend.starting = [this] { runStarts(); };
    backend.wait = [this] { waitInQtLoop(); };
    backend.quitting = [this] { runQuits(); };
    m_loop.setBackend(std::move(backend));
}

QtDialogHost::~QtDialogHost() {
    m_loop.port()->close();
    m_window.reset();
    m_system.forget(this);
}

void QtDialogHost::deliver(const Message& message) {
    m_dialog.windowProc(message);
}

QWidget* QtDialogHost::controlWidget(int controlId) const {
    const QtControl* found = m_controls.find(controlId);
    return found ? found->widget : nullptr;
}

std::optional<int> QtDialogHost::focusedControl() const {
    QWidget* focus = m_window->focusWidget();
    for (const auto& [id, state] : m_controls)
        if (focus && (state.widget == focus || state.widget->isAncestorOf(focus)))
            return id;
    return std::nullopt;
}

void QtDialogHost::createControls() {
    QWidget* previousTabStop = nullptr;
    for (const auto& row : m_template.controls) {
        QWidget* widget = buildControl(row);
        QRect rect = toQRect(controlRect(row, m_baseUnits));
        if (row.kind == ControlKind::Icon)
            rect.setSize(QSize(32, 32)); // an icon static takes the icon's size
        widget->setGeometry(rect);
        widget->setAutoFillBackground(true); // controls paint all of their rectangle
        if (!row.accessibleName.empty())
            widget->setAccessibleName(shownText(row.accessibleName));
        if (row.tabStop) {
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocusPolicy(Qt::ClickFocus);
        }
        if (row.id != kStaticId)
            m_controls.add(row.id, {&row, widget, std::string(row.text), shownText(row.text)});
    }
    m_window->controlsPlaced();
}

QWidget* QtDialogHost::buildControl(const ControlTemplate& row) {
    QWidget* parent = m_window.get();
    int id = row.id;
    switch (row.kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
        auto* button = new QPushButton(shownText(row.text), parent);
        // Enter presses the focused button; only a default push button answers it elsewhere.
        button->setAutoDefault(false);
        button->setDefault(row.kind == ControlKind::DefaultButton);
        QObject::connect(button, &QPushButton::clicked,
                         [this, id] { deliver(commandMessage(id, BN_CLICKED)); });
        return button;
    }
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(parent);
        edit->installEventFilter(m_keyboardMenu);
        writeLeftToRight(*edit);
        showFromTheStart(*edit, shownText(row.text));
        return edit;
    }
    case ControlKind::ListBox:
        return new ListBoxWidget(parent, [this, id] { deliver(commandMessage(id, LBN_DBLCLK)); });
    case ControlKind::Trackbar: {
        auto* trackbar =
            new TrackbarWidget(parent, [this, id](int code) { deliver(notifyMessage(id, code)); });
        trackbar->setValueEvents(row.valueEvents);
        return trackbar;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setPixmap(m_system.applicationIcon().pixmap(32, 32));
        return label;
    }
    case ControlKind::Static:
        break;
    }
    auto* label = new QLabel(shownText(row.text), parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents); // a label lets the mouse through
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

void QtDialogHost::show() {
    if (m_owner)
        m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
}

void QtDialogHost::runStarts() {
    if (m_owner && m_system.quitting()) {
        m_loop.quit(IDCANCEL); // the program is ending: no dialog above the top-level one opens
        return;
    }
    if (m_owner && m_system.modalObserver().dialog)
        QTimer::singleShot(0, m_window.get(), [this] { m_system.modalObserver().dialog(*this); });
    if (!m_owner)
        if (auto file = m_system.takeStartFile())
            openArgument(*file);
}

void QtDialogHost::waitInQtLoop() {
    QEventLoop loop;
    m_qtLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_qtLoop = nullptr;
    if (m_loop.hasQuit())
        m_window->hide();
}

void QtDialogHost::runQuits() {
    if (const auto& traced = m_system.tracer().ended; traced && !m_owner)
        traced(m_loop.result());
    if (m_qtLoop)
        m_qtLoop->exit();
}

void QtDialogHost::setText(int controlId, std::string_view bytes) {
    auto& state = m_controls.at(controlId);
    QString shown = shownText(bytes);
    state.bytes = std::string(bytes);
    state.shown = shown;
    if (auto* edit = qobject_cast<QLineEdit*>(state.widget)) {
        if (edit->text() != shown)
            showFromTheStart(*edit, shown);
    } else if (auto* button = qobject_cast<QPushButton*>(state.widget)) {
        button->setText(shown);
    } else if (auto* label = qobject_cast<QLabel*>(state.widget)) {
        label->setText(shown);
    }
}

std::string QtDialogHost::text(int controlId) const {
    const auto& state = m_controls.at(controlId);
    // What the user typed since the program last wrote the edit is read as UTF-8.
    if (auto* edit = qobject_cast<QLineEdit*>(state.widget); edit && edit->text() != state.shown)
        return edit->text().toStdString();
    return state.bytes;
}

void QtDialogHost::setEnabled(int controlId, bool enabled) {
    QWidget* widget = m_controls.at(controlId).widget;
    widget->setEnabled(enabled);
    // A disabled control lets clicks through to the dialog under it.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

bool QtDialogHost::isEnabled(int controlId) const {
    return m_controls.at(controlId).widget->isEnabledTo(m_window.get());
}

void QtDialogHost::setFocus(int controlId) {
    QWidget* widget = m_controls.at(controlId).widget;
    widget->setFocus(Qt::OtherFocusReason);
    // An edit given the focus by the dialog has its text selected.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

void QtDialogHost::setTrackbarMinimum(int controlId, int minimum, Redraw redraw) {
    static_cast<TrackbarWidget*>(m_controls.at(controlId).widget)->setMinimum(minimum, redraw);
}

void QtDialogHost::setTrackbarMaximum(int controlId, int maximum, Redraw redraw) {
    static_cast<TrackbarWidget*>(m_controls.at(controlId).widget)->setMaximum(maximum, redraw);
}

void QtDialogHost::setTrackbarPosition(int controlId, int position, Redraw redraw) {
    static_cast<TrackbarWidget*>(m_controls.at(controlId).widget)->setPosition(position, redraw);
}

int QtDialogHost::trackbarPosition(int controlId) const {
    return static_cast<TrackbarWidget*>(m_controls.at(controlId).widget)->position();
}

int QtDialogHost::listBoxInsert(int controlId, int index, std::string_view bytes) {
    auto* list = static_cast<ListBoxWidget*>(m_controls.at(controlId).widget);
    if (index < 0 || index > list->count())
        index = list->count();
    list->insertItem(index, shownText(bytes));
    list->item(index)->setData(ListBoxWidget::kBytesRole,
                               QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return index;
}

void QtDialogHost::listBoxReset(int controlId) {
    static_cast<ListBoxWidget*>(m_controls.at(controlId).widget)->clear();
}

int QtDialogHost::listBoxSelection(int controlId) const {
    auto* list = static_cast<ListBoxWidget*>(m_controls.at(controlId).widget);
    auto selected = list->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void QtDialogHost::setListBoxSelection(int controlId, int index) {
    auto* list = static_cast<ListBoxWidget*>(m_controls.at(controlId).widget);
    if (index < 0 || index >= list->count()) {
        list->clearSelection();
        return;
    }
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(index));
}

void QtDialogHost::scheduleTimer() {
    auto next = m_loop.nextDue();
    if (!next) {
        m_timer->stop();
        return;
    }
    auto wait = std::max(next->at - m_loop.clock().now(), std::chrono::milliseconds(0));
    m_timer->start(wait);
}

// One timer at a time, each firing a turn of Qt's loop of its own, so that what is queued
// meanwhile (posted messages, paints, input) is handled between them as it comes.
void QtDialogHost::timerDue() {
    auto next = m_loop.nextDue();
    if (next && next->at <= m_loop.clock().now())
        m_loop.fire(next->timerId); // which schedules the next one
    else
        scheduleTimer();
}

void QtDialogHost::invalidate(std::optional<Rect> area, Erase) {
    std::optional<QRect> rect;
    if (area)
        rect = toQRect(*area);
    m_window->invalidate(rect);
    for (int id : m_manager.controlsUnder(area)) {
        const auto& state = m_controls.at(id);
        if (state.tmpl->kind == ControlKind::Trackbar)
            static_cast<TrackbarWidget*>(state.widget)->requestPaint();
        else
            state.widget->update();
    }
}

void QtDialogHost::drawText(Point at, std::string_view bytes) {
    if (const auto& traced = m_system.tracer().drawn)
        traced(at, bytes);
    QFont font = m_font;
    font.setPixelSize(kDrawnTextPixels);
    m_window->drawText(QPoint(at.x, at.y), shownText(bytes), font);
}

void QtDialogHost::setIcon(IconRole) {
    m_window->setWindowIcon(m_system.applicationIcon());
}

bool QtDialogHost::isIconic() const {
    return m_window->isMinimized();
}

Rect QtDialogHost::clientRect() const {
    return {0, 0, m_window->width(), m_window->height()};
}

void QtDialogHost::drawIcon(Point at) {
    m_window->drawIconAt(QPoint(at.x, at.y), m_system.applicationIcon().pixmap(32, 32));
}

std::intptr_t QtDialogHost::handleNumber() const {
    // The window system's own id of the window: the X11 window id under X11.
    return static_cast<std::intptr_t>(m_window->winId());
}

void QtDialogHost::addSystemEntries() {
    QMenu& menu = m_window->windowMenu();
    menu.addAction(QStringLiteral("移動(&M)"))->setData(SC_MOVE);
    menu.addSeparator();
    // The key is only shown here; the window handles Alt+F4 itself.
    menu.addAction(QStringLiteral("閉じる(&C)\tAlt+F4"))->setData(SC_CLOSE);
}

void QtDialogHost::appendSystemMenuSeparator() {
    m_window->windowMenu().addSeparator();
}

void QtDialogHost::appendSystemMenuItem(unsigned commandId, std::string_view text) {
    m_window->windowMenu().addAction(shownText(text))->setData(commandId);
}

void QtDialogHost::defaultSysCommand(unsigned commandId) {
    switch (commandId) {
    case SC_MOVE:
        if (QWindow* handle = m_window->windowHandle())
            handle->startSystemMove();
        break;
    case SC_MINIMIZE:
        m_window->showMinimized();
        break;
    case SC_RESTORE:
        m_window->showNormal();
        break;
    default:
        break;
    }
}

template <class Modal>
void QtDialogHost::letObserverSee(Modal& modal, const std::function<void(Modal&)>& observer) {
    if (observer)
        QTimer::singleShot(0, &modal, [&modal, observer] { observer(modal); });
}

int QtDialogHost::messageBox(const MessageBoxRequest& request) {
    auto icon =
        request.icon == MessageBoxIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon;
    auto buttons = request.buttons == MessageBoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                               : QMessageBox::Ok;
    const int cancelAnswer = request.buttons == MessageBoxButtons::YesNo ? IDNO : IDOK;
    // The program is ending: the box would only hold off the close.
    if (m_system.quitting())
        return cancelAnswer;
    QMessageBox box(icon, shownText(request.caption), shownText(request.text), buttons,
                    m_window.get());
    box.setTextFormat(Qt::PlainText);
    captionButtonsInJapanese(box);
    if (const auto& traced = m_system.tracer().messageBox)
        traced(request);
    letObserverSee(box, m_system.modalObserver().messageBox);
    int answer = box.exec();
    if (m_system.quitting())
        return cancelAnswer; // ended by the request to quit, not by the user
    if (request.buttons == MessageBoxButtons::YesNo)
        return answer == QMessageBox::Yes ? IDYES : IDNO;
    return IDOK;
}

std::optional<std::string> QtDialogHost::openFileDialog(const FileDialogRequest& request) {
    return m_manager.openFile([&] { return showFileDialog(request); });
}

std::optional<std::string> QtDialogHost::showFileDialog(const FileDialogRequest& request) {
    if (m_system.quitting())
        return std::nullopt;
    QString title = request.title.empty() ? QStringLiteral("開く") : shownText(request.title);
    QFileDialog dialog(m_window.get(), title, QDir::currentPath(), fileFilter(request));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    captionButtonsInJapanese(dialog);
    if (const auto& traced = m_system.tracer().fileDialog)
        traced(request);
    letObserverSee(dialog, m_system.modalObserver().fileDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // File names are bytes on this system: give back the ones the file system knows.
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

bool QtDialogHost::takesDroppedFile(const std::string& path) const {
    return m_manager.acceptsFile(path);
}

// Posted, not run inside the drop: the list's handler opens boxes and plays, which must not
// happen while the desktop's drag is still being finished. Asked again when it arrives.
void QtDialogHost::fileDropped(const std::string& path) {
    QTimer::singleShot(0, m_window.get(), [this, path] { m_manager.fileGiven(path); });
}

void QtDialogHost::openArgument(const std::string& path) {
    QTimer::singleShot(0, m_window.get(), [this, path] {
        m_manager.fileGiven(path, DialogManager::GivenBy::CommandLine);
    });
}

bool QtDialogHost::offerList(const std::string& path) {
    // A box or another dialog over the window: its buttons cannot be pressed now.
    if (m_loop.hasQuit() || QApplication::activeModalWidget() ||
        !m_manager.acceptsFile(path, DialogManager::GivenBy::CommandLine))
        return false;
    openArgument(path);
    return true;
}

void QtDialogHost::paintRequested() {
    deliver({WM_PAINT});
}

void QtDialogHost::backgroundClicked(Point at, unsigned keyFlags) {
    // Qt has offered the click to the control under it already; one that let it pass keeps it.
    m_manager.click(at, keyFlags);
}

bool QtDialogHost::isBackground(Point at) const {
    return !m_manager.controlAt(at);
}

bool QtDialogHost::dialogKey(QKeyEvent& event) {
    auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    int key = event.key();
    std::optional<DialogKey> dialogKey;
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier)
        dialogKey = DialogKey::Escape;
    else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier)
        dialogKey = DialogKey::Enter;
    if (dialogKey) {
        if (auto button = m_manager.key(*dialogKey, focusedControl()))
            qobject_cast<QPushButton*>(controlWidget(*button))->click();
        return true;
    }
    if (key == Qt::Key_F4 && modifiers == Qt::AltModifier) {
        closeRequested();
        return true;
    }
    return false;
}

void QtDialogHost::closeRequested() {
    m_manager.closeRequested();
}

void QtDialogHost::windowMenuChosen(unsigned commandId) {
    deliver({WM_SYSCOMMAND, commandId, 0});
}

} // namespace ui::qt
