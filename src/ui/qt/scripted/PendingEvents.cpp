// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt/scripted/PendingEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace ui::qt::scripted {

bool processPendingEvents() {
    constexpr int kMaxRounds = 1000;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0; round < kMaxRounds; ++round) {
        QCoreApplication::sendPostedEvents();
        // False means this round handled nothing, so the queue is empty. Handlers that post new
        // work each time use up the 1000 rounds instead.
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
    }
    return false;
}

} // namespace ui::qt::scripted
