#include "ui/qt/DialogWindow.h"

#include "ui/Message.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace ui::qt {

DialogWindow::DialogWindow(QWidget* owner, DialogWindowEvents& events)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_events(events), m_windowMenu(new QMenu(this)) {
    // A list dropped on the window opens as if chosen with the open button; children take no
    // drops, so a drop anywhere on the window comes here.
    setAcceptDrops(true);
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
    update(box);
}

void DialogWindow::drawIconAt(QPoint at, const QPixmap& icon) {
    m_icon = std::make_pair(at, icon);
    update();
}

void DialogWindow::paintEvent(QPaintEvent* event) {
    m_events.paintRequested();
    QPainter painter(this);
    if (!m_drawn.isNull()) {
        // Whatever part of the window repaints loses the text drawn there before, unless that
        // text was drawn just now and nothing asked for the area to be repainted since.
        QRegion erased = (event->region() - m_freshlyDrawn) + (m_invalid & event->region());
        {
            QPainter eraser(&m_drawn);
            eraser.setCompositionMode(QPainter::CompositionMode_Clear);
            for (const QRect& rect : erased)
                eraser.fillRect(rect, Qt::transparent);
        }
        painter.drawImage(QPoint(0, 0), m_drawn);
    }
    m_freshlyDrawn -= event->region();
    m_invalid -= event->region();
    if (m_icon) {
        painter.drawPixmap(m_icon->first, m_icon->second);
        m_icon.reset();
    }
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
    if (!url.isLocalFile())
        return std::nullopt;
    // File names are bytes on this system: the ones the file system knows.
    std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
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
