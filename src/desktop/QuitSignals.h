// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace desktop {

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl-C, the end of the session) close the player as its close
// box does: WM_CLOSE to the dialog, which stops and closes the songs and gives back the volume the
// program started with. The handler only writes a byte to a pipe; the event loop reads it. A second
// signal of the same kind, while the first is being handled, ends the process at once.
class QuitSignals final : public QObject {
public:
    QuitSignals();
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void received();
    void closeDialog();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace desktop
