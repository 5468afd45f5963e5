// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/CaretBlinkTimeout.h"

#include <QApplication>
#include <QEvent>

namespace desktop {

CaretBlinkTimeout::CaretBlinkTimeout(QApplication& application, std::chrono::milliseconds timeout)
    : m_application(application), m_flashTime(QApplication::cursorFlashTime()) {
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeout);
    connect(&m_timeout, &QTimer::timeout, this, [this] { stop(); });
    m_application.installEventFilter(this);
    m_timeout.start();
}

CaretBlinkTimeout::~CaretBlinkTimeout() {
    m_application.removeEventFilter(this);
    if (m_stopped)
        QApplication::setCursorFlashTime(m_flashTime);
}

bool CaretBlinkTimeout::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
        // Before the widget sees the event, so that the caret it moves blinks from there on.
        if (m_stopped) {
            m_stopped = false;
            QApplication::setCursorFlashTime(m_flashTime);
        }
        m_timeout.start();
        break;
    default:
        break;
    }
    return false;
}

void CaretBlinkTimeout::stop() {
    // A flash time of 0 leaves the caret shown without a timer (Qt shows it when the time changes).
    m_stopped = true;
    QApplication::setCursorFlashTime(0);
}

} // namespace desktop
