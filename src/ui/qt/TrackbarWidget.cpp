// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/TrackbarWidget.h"

#include "ui/DialogManager.h"
#include "ui/Message.h"
#include "ui/qt/TrackbarAccessible.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>
#include <algorithm>

namespace ui::qt {
namespace {

// Posted at low priority, so that the announcement and the paint come after the messages already
// queued, as paints do on the platform.
const QEvent::Type kPrePaintEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
// The release of a drag made by assistive technology, queued behind the paint of the thumb's move
// so that the dialog reads the new position before it hears of the release.
const QEvent::Type kReleaseEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

TrackbarWidget::TrackbarWidget(QWidget* parent, Notify notify)
    : QWidget(parent), m_notify(std::move(notify)) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

void TrackbarWidget::setMinimum(int minimum, Redraw redraw) {
    int before = m_state.position;
    if (m_state.changeMinimum(minimum, redraw))
        requestPaint();
    thumbMayHaveMoved(before);
}

void TrackbarWidget::setMaximum(int maximum, Redraw redraw) {
    int before = m_state.position;
    if (m_state.changeMaximum(maximum, redraw))
        requestPaint();
    thumbMayHaveMoved(before);
}

void TrackbarWidget::setPosition(int position, Redraw redraw) {
    int before = m_state.position;
    if (DialogManager::moveThumb(m_state, position, redraw, DialogManager::ThumbMovedBy::Program))
        requestPaint();
    thumbMayHaveMoved(before);
}

void TrackbarWidget::holdThumbAt(int position) {
    int before = m_state.position;
    if (DialogManager::moveThumb(m_state, position, Redraw::Yes, DialogManager::ThumbMovedBy::Hand))
        requestPaint();
    thumbMayHaveMoved(before);
}

void TrackbarWidget::thumbMayHaveMoved(int before) {
    if (m_state.position != before)
        announceValueChange(*this);
}

void TrackbarWidget::dragAndRelease(int position) {
    // A modal window over this one (a box, the about box) keeps the mouse away from it.
    QWidget* modal = QApplication::activeModalWidget();
    bool blocked = modal && modal != window();
    if (!isEnabled() || !isOnScreen() || blocked || m_drag != Drag::None)
        return;
    // Grabbing the thumb paints it, as a press on it does, even when it does not move.
    holdThumbAt(position);
    QCoreApplication::postEvent(this, new QEvent(kReleaseEvent), Qt::LowEventPriority);
}

void TrackbarWidget::moveHeldThumb(int position) {
    if (m_drag == Drag::Thumb)
        holdThumbAt(position);
}

void TrackbarWidget::requestPaint() {
    if (m_paintRequested)
        return;
    m_paintRequested = true;
    QCoreApplication::postEvent(this, new QEvent(kPrePaintEvent), Qt::LowEventPriority);
}

bool TrackbarWidget::event(QEvent* event) {
    if (event->type() == kPrePaintEvent) {
        announceAndPaint();
        return true;
    }
    if (event->type() == kReleaseEvent) {
        m_notify(NM_RELEASEDCAPTURE);
        return true;
    }
    return QWidget::event(event);
}

bool TrackbarWidget::isOnScreen() const {
    QWindow* handle = window()->windowHandle();
    return isVisible() && handle && handle->isExposed();
}

void TrackbarWidget::announceAndPaint() {
    m_paintRequested = false;
    // A trackbar not yet on screen paints when its window is exposed, after the dialog, and
    // announces that paint then.
    if (!isOnScreen())
        return;
    m_notify(NM_CUSTOMDRAW);
    m_paintAnnounced = true;
    update();
}

void TrackbarWidget::paintEvent(QPaintEvent*) {
    QStyleOptionSlider option;
    initStyleOption(option);
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    if (m_paintAnnounced) {
        m_paintAnnounced = false;
        return;
    }
    // The window system asked for this paint (first show, exposure): the dialog hears of it now
    // and the trackbar paints again with whatever the dialog did about it.
    requestPaint();
}

void TrackbarWidget::initStyleOption(QStyleOptionSlider& option) const {
    option.initFrom(this);
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    option.orientation = Qt::Horizontal;
    option.tickPosition = QSlider::NoTicks;
    // With the minimum above the maximum the thumb sits at the maximum: draw an empty range there.
    option.minimum = std::min(m_state.minimum, m_state.maximum);
    option.maximum = m_state.maximum;
    option.sliderPosition = m_state.position;
    option.sliderValue = m_state.position;
    option.singleStep = 1;
    option.pageStep = pageSize();
    if (m_drag == Drag::Thumb) {
        option.activeSubControls = QStyle::SC_SliderHandle;
        option.state |= QStyle::State_Sunken;
    }
}

int TrackbarWidget::pageSize() const {
    // The platform control pages by a fifth of its range.
    return std::max(1, (m_state.maximum - m_state.minimum) / 5);
}

int TrackbarWidget::positionAt(int x) const {
    QStyleOptionSlider option;
    initStyleOption(option);
    QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    int span = groove.width() - handle.width();
    int offset = std::clamp(x - groove.x(), 0, std::max(0, span));
    return QStyle::sliderValueFromPosition(option.minimum, option.maximum, offset,
                                           std::max(1, span));
}

QRect TrackbarWidget::thumbRect(int position) const {
    QStyleOptionSlider option;
    initStyleOption(option);
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void TrackbarWidget::moveThumb(int position) {
    setPosition(position, Redraw::Yes);
}

void TrackbarWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag != Drag::None) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QRect handle = thumbRect(m_state.position);
    int x = event->position().toPoint().x();
    if (handle.contains(event->position().toPoint())) {
        m_drag = Drag::Thumb;
        m_grabOffset = x - handle.x();
        holdThumbAt(m_state.position);
        return;
    }
    // A press on the channel pages toward the pointer.
    m_drag = Drag::Channel;
    moveThumb(x < handle.x() ? m_state.position - pageSize() : m_state.position + pageSize());
}

void TrackbarWidget::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag != Drag::Thumb)
        return;
    // The thumb's left edge follows the pointer where it was grabbed; each step paints.
    holdThumbAt(positionAt(event->position().toPoint().x() - m_grabOffset));
}

void TrackbarWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || m_drag == Drag::None) {
        event->ignore();
        return;
    }
    bool wasThumb = m_drag == Drag::Thumb;
    m_drag = Drag::None;
    if (wasThumb)
        requestPaint();
    m_notify(NM_RELEASEDCAPTURE);
}

void TrackbarWidget::keyPressEvent(QKeyEvent* event) {
    int position = m_state.position;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        position -= 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        position += 1;
        break;
    case Qt::Key_PageUp:
        position -= pageSize();
        break;
    case Qt::Key_PageDown:
        position += pageSize();
        break;
    case Qt::Key_Home:
        position = m_state.minimum;
        break;
    case Qt::Key_End:
        position = m_state.maximum;
        break;
    default:
        event->ignore();
        return;
    }
    moveThumb(position);
}

void TrackbarWidget::focusInEvent(QFocusEvent*) {
    requestPaint();
}

void TrackbarWidget::focusOutEvent(QFocusEvent*) {
    requestPaint();
}

void TrackbarWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        requestPaint();
        return;
    }
    QWidget::changeEvent(event);
}

} // namespace ui::qt
