// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/DialogWindow.h"

#include "ui/Message.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>
#include <QWindow>

namespace ui::qt {

// What the program draws on the client area lies over the controls, as on a window that does
// not clip its children: a transparent layer above them that the mouse and drops pass through.
class DialogWindow::DrawnTextLayer : public QWidget {
public:
    explicit DrawnTextLayer(DialogWindow& window) : QWidget(&window), m_window(window) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        m_window.paintDrawnText(painter, event->region());
    }

private:
    DialogWindow& m_window;
};

DialogWindow::DialogWindow(QWidget* owner, DialogWindowEvents& events)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_events(events), m_windowMenu(new QMenu(this)), m_drawnLayer(new DrawnTextLayer(*this)) {
    // A list dropped on the window opens as if chosen with the open button; children take no
    // drops, so a drop anywhere on the window comes here.
    setAcceptDrops(true);
}

void DialogWindow::controlsPlaced() {
    m_drawnLayer->setGeometry(rect());
    m_drawnLayer->raise();
    for (QWidget* child : findChildren<QWidget*>())
        if (child != m_drawnLayer && !child->isWindow())
            child->installEventFilter(this);
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched != m_drawnLayer && watched->isWidgetType()) {
        // A control that repaints covers the text drawn over it, unless that text was drawn
        // just now: this paint is the one that shows it.
        auto* control = static_cast<QWidget*>(watched);
        QRegion painted = static_cast<QPaintEvent*>(event)->region().translated(
            control->mapTo(this, QPoint(0, 0)));
        eraseDrawn(painted - m_freshlyDrawn);
    } else if (event->type() == QEvent::Paint && watched == windowHandle()) {
        // The window system asks for a part of the window it uncovered or restored. Qt would
        // show what it kept of that part without painting it; the window repaints it instead,
        // the dialog and its controls, each telling the dialog as its paint comes.
        const QRegion exposed = static_cast<QPaintEvent*>(event)->region();
        update(exposed);
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && child->isVisible() && exposed.intersects(child->geometry()))
                child->update(exposed.translated(-child->pos()) & child->rect());
    }
    return QDialog::eventFilter(watched, event);
}

void DialogWindow::showEvent(QShowEvent* event) {
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    QDialog::showEvent(event);
}

void DialogWindow::invalidate(std::optional<QRect> area) {
    QRect rect = area ? area->intersected(this->rect()) : this->rect();
    m_invalid += rect;
    update(rect);
}

void DialogWindow::drawText(QPoint at, const QString& text, const QFont& font) {
    if (m_drawn.isNull()) {
        m_drawn = QImage(size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        m_drawn.setDevicePixelRatio(devicePixelRatio());
        m_drawn.fill(Qt::transparent);
    }
    QPainter painter(&m_drawn);
    painter.setFont(font);
    QFontMetrics metrics(font);
    QRect box(at, QSize(metrics.horizontalAdvance(text), metrics.height()));
    // A plain device context: black text on an opaque white background.
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    m_freshlyDrawn += box;
    m_drawnLayer->update(box);
}

void DialogWindow::drawIconAt(QPoint at, const QPixmap& icon) {
    m_icon = std::make_pair(at, icon);
    update();
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    m_events.paintRequested();
    // Whatever part of the window repaints loses the text drawn there before, unless that text
    // was drawn just now and nothing asked for the area to be repainted since.
    eraseDrawn((event->region() - m_freshlyDrawn) + (m_invalid & event->region()));
    m_invalid -= event->region();
    if (m_icon) {
        QPainter painter(this);
        painter.drawPixmap(m_icon->first, m_icon->second);
        m_icon.reset();
    }
}

void DialogWindow::eraseDrawn(const QRegion& region) {
    if (m_drawn.isNull() || region.isEmpty())
        return;
    QPainter eraser(&m_drawn);
    eraser.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& rect : region)
        eraser.fillRect(rect, Qt::transparent);
}

// The layer paints last, above the dialog and every control of this paint.
void DialogWindow::paintDrawnText(QPainter& painter, const QRegion& region) {
    if (!m_drawn.isNull())
        painter.drawImage(QPoint(0, 0), m_drawn);
    m_freshlyDrawn -= region;
}

void DialogWindow::mousePressEvent(QMouseEvent* event) {
    // Controls take their own clicks; static labels and disabled controls let them through.
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    unsigned flags = MK_LBUTTON;
    if (event->modifiers() & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier)
        flags |= MK_CONTROL;
    QPoint at = event->position().toPoint();
    m_events.backgroundClicked({at.x(), at.y()}, flags);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!m_events.dialogKey(*event))
        event->ignore();
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The program ends its dialogs itself; a close from outside is the user's close box.
    event->ignore();
    m_events.closeRequested();
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_events.isBackground({event->pos().x(), event->pos().y()})) {
        event->ignore();
        return;
    }
    openWindowMenu(event->globalPos());
}

void DialogWindow::openWindowMenu(QPoint globalPosition) {
    QAction* chosen = m_windowMenu->exec(globalPosition);
    if (chosen && chosen->data().isValid())
        m_events.windowMenuChosen(chosen->data().toUInt());
}

std::optional<std::string> DialogWindow::takenFile(const QDropEvent& event) const {
    const QMimeData* carried = event.mimeData();
    if (!carried || !carried->hasUrls() || carried->urls().size() != 1)
        return std::nullopt;
    const QUrl url = carried->urls().constFirst();
    // A file on another host is none of ours.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == QStringLiteral("localhost")))
        return std::nullopt;
    // File names are bytes on this system: the URL carries them percent-encoded, also those
    // that are not UTF-8 (a CP932 name), which a conversion to text would lose.
    QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return std::nullopt;
    std::string path = bytes.toStdString();
    if (!m_events.takesDroppedFile(path))
        return std::nullopt;
    return path;
}

// Refused drags leave the event ignored, which shows the "not allowed" cursor.
void DialogWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (takenFile(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Asked again on every move: the open button may have been disabled meanwhile.
void DialogWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (takenFile(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DialogWindow::dropEvent(QDropEvent* event) {
    auto path = takenFile(*event);
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_events.fileDropped(*path);
}

} // namespace ui::qt
