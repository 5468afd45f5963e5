// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/ListBoxWidget.h"

#include <QMouseEvent>

namespace ui::qt {

ListBoxWidget::ListBoxWidget(QWidget* parent, std::function<void()> onDoubleClick)
    : QListWidget(parent), m_onDoubleClick(std::move(onDoubleClick)) {
    // QtDialogHost::listBoxInsert reads the new line back by the row it asked for; sorting could
    // move it and the bytes would land on another line.
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setAutoFillBackground(true);
}

// Runs the callback synchronously, after Qt's own handling, even when no line is under the mouse.
void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_onDoubleClick();
}

} // namespace ui::qt
