// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace ui::qt {
class QtWindowSystem;
}

namespace desktop {

// SIGTERM, SIGINT and SIGHUP (kill, Ctrl-C, the end of the session) close the player as its close
// box does: WM_CLOSE to the dialog, which stops and closes the songs and gives back the volume the
// program started with. Whenever they come: the wait for the list's editor ends early (the editor
// runs on) and an open box or file dialog ends as its cancel would, so that the close is handled
// at once. The handler only writes to pipes; the event loop reads them. A second signal of the
// same kind, while the first is being handled, ends the process at once.
class QuitSignals final : public QObject {
public:
    explicit QuitSignals(ui::qt::QtWindowSystem& windows);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void received();
    void closeDialog();

    ui::qt::QtWindowSystem& m_windows;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace desktop
