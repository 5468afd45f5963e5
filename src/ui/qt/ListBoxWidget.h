// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>
#include <functional>

namespace ui::qt {

// A single-selection list box that keeps its lines where they are put (never sorted) and tells the
// dialog of every double-click in it.
class ListBoxWidget : public QListWidget {
public:
    // Each line keeps, under this role, its text as the program gave it: the bytes that its
    // shown text was made from.
    static constexpr int kBytesRole = Qt::UserRole;

    ListBoxWidget(QWidget* parent, std::function<void()> onDoubleClick);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_onDoubleClick;
};

} // namespace ui::qt
