// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Geometry.h"

#include <QDialog>
#include <QImage>
#include <QRegion>
#include <optional>
#include <string>

class QMenu;

namespace ui::qt {

// What the window reports to its host; all on the UI thread.
class DialogWindowEvents {
public:
    virtual ~DialogWindowEvents() = default;
    // The window paints: the dialog's paint message runs first.
    virtual void paintRequested() = 0;
    // A left click that no control took; keyFlags as the mouse messages carry them.
    virtual void backgroundClicked(Point at, unsigned keyFlags) = 0;
    // Whether a point of the client area is the dialog's own, with no control there to take it.
    virtual bool isBackground(Point at) const = 0;
    // Keys the controls left to the dialog; returns whether the key meant something.
    virtual bool dialogKey(QKeyEvent& event) = 0;
    // The close box, or a close request from the window manager.
    virtual void closeRequested() = 0;
    // An entry of the window menu.
    virtual void windowMenuChosen(unsigned commandId) = 0;
    // A file (its name as the file system knows it) dragged over the window: whether the dialog
    // would take it now; and the file dropped, once it said yes.
    virtual bool takesDroppedFile(const std::string& path) const = 0;
    virtual void fileDropped(const std::string& path) = 0;
};

// The top-level window of one dialog: a fixed-size client area with the controls on it, the text
// the program draws on it, and the window menu.
class DialogWindow : public QDialog {
public:
    DialogWindow(QWidget* owner, DialogWindowEvents& events);

    // Marks part of the client area (all of it when empty) for repainting; text drawn there goes.
    void invalidate(std::optional<QRect> area);
    // Draws text on the client area; it stays until that part is next repainted.
    void drawText(QPoint at, const QString& text, const QFont& font);
    void drawIconAt(QPoint at, const QPixmap& icon);

    QMenu& windowMenu() { return *m_windowMenu; }
    void openWindowMenu(QPoint globalPosition);

    // Once every control is on the window: drawn text lies over them, and goes where one repaints.
    void controlsPlaced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class DrawnTextLayer;

    // The one local file a drag carries and the dialog takes now, if it is that.
    std::optional<std::string> takenFile(const QDropEvent& event) const;
    // Forgets the drawn text in a region of the client area.
    void eraseDrawn(const QRegion& region);
    void paintDrawnText(QPainter& painter, const QRegion& region);

    DialogWindowEvents& m_events;
    QMenu* m_windowMenu;
    // Text drawn by the program, on a transparent layer over the client area and its controls.
    DrawnTextLayer* m_drawnLayer;
    QImage m_drawn;
    QRegion m_freshlyDrawn; // drawn since the last paint: shows on that paint
    QRegion m_invalid;      // asked to repaint: what is drawn there goes
    std::optional<std::pair<QPoint, QPixmap>> m_icon;
};

} // namespace ui::qt
