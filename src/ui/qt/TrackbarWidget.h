// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"
#include "ui/TrackbarState.h"

#include <QWidget>
#include <functional>

class QStyleOptionSlider;

namespace ui::qt {

// A horizontal trackbar that keeps its range and thumb as the platform control does and tells the
// dialog of every paint before it paints (the custom-draw notification) and of the end of every
// mouse capture (the released-capture notification). It repaints only when that control would:
// a change asked for with redraw, a move of the thumb, a press on the thumb and each step of
// dragging it (wherever the thumb goes), an enable or focus change, an exposure.
class TrackbarWidget : public QWidget {
public:
    // Called on the UI thread with NM_CUSTOMDRAW or NM_RELEASEDCAPTURE.
    using Notify = std::function<void(int code)>;

    TrackbarWidget(QWidget* parent, Notify notify);

    void setMinimum(int minimum, Redraw redraw);
    void setMaximum(int maximum, Redraw redraw);
    void setPosition(int position, Redraw redraw);
    int position() const { return m_state.position; }
    const TrackbarState& state() const { return m_state; }

    // Schedules one paint, announced to the dialog first; several requests before it make one.
    void requestPaint();

    // Assistive technology setting the value: the thumb is dragged to position (kept inside the
    // range) and let go, so the dialog hears the paint and then the release, as from the mouse.
    // Ignored where the mouse could not do it: disabled, not on screen, behind a modal window, or
    // while a drag is on.
    void dragAndRelease(int position);

    // A hand finer than the pointer's pixels (the scripted driver): while the mouse holds the
    // thumb, moves it to position (kept inside the range) as a step of the drag does, painting.
    // Ignored while the thumb is not held.
    void moveHeldThumb(int position);
    // Where the style draws the thumb when it stands at position, in the trackbar's pixels: where
    // a hand (the scripted driver, tests) presses to take hold of it.
    QRect thumbRect(int position) const;

    // When assistive technology hears of the thumb's moves (see TrackbarAccessible).
    void setValueEvents(ValueEvents events) { m_valueEvents = events; }
    ValueEvents valueEvents() const { return m_valueEvents; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void announceAndPaint();
    bool isOnScreen() const;
    void thumbMayHaveMoved(int before);
    void initStyleOption(QStyleOptionSlider& option) const;
    int positionAt(int x) const;
    int pageSize() const;
    void moveThumb(int position);
    // The user's hand on the thumb (the press, each step of a drag): it paints every time.
    void holdThumbAt(int position);

    Notify m_notify;
    TrackbarState m_state;
    bool m_paintRequested = false; // a pre-paint announcement is queued
    bool m_paintAnnounced = false; // the next paint has been announced
    enum class Drag { None, Thumb, Channel } m_drag = Drag::None;
    int m_grabOffset = 0;
    ValueEvents m_valueEvents = ValueEvents::Always;
};

} // namespace ui::qt
