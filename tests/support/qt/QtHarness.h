// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog/PlayerDialog.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "os/PosixProcessLauncher.h"
#include "services/Services.h"
#include "transcript/EventLog.h"
#include "ui/qt/QtDialogHost.h"
#include "ui/qt/QtWindowSystem.h"

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

namespace qt_testing {

// The player dialog, with every message its message map sees written down.
class ObservedPlayer : public CPlayerDialog {
public:
    explicit ObservedPlayer(std::vector<ui::Message>& seen) : m_seen(seen) {}

    std::thread::id lastThread;

protected:
    bool dispatchToMap(const ui::Message& message, ui::LResult& result) override {
        m_seen.push_back(message);
        lastThread = std::this_thread::get_id();
        return CPlayerDialog::dispatchToMap(message, result);
    }

private:
    std::vector<ui::Message>& m_seen;
};

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    std::map<QMessageBox::StandardButton, QString> buttons; // each button's caption
};

// Runs the player dialog on the Qt window system under the offscreen platform, with the
// recording MCI and volume fakes, real files, and an editor that is SORVANTI_EDITOR only. Steps run
// one by one inside the modal loop, each after the window has handled everything queued. Boxes are
// answered as queued (OK, or No for a Yes/No box, when none is queued); nested dialogs are closed
// with OK. A deadline ends a run that hangs.
class QtHarness {
public:
    using Host = ui::qt::QtDialogHost;
    using Step = std::function<void(Host&, ObservedPlayer&)>;

    explicit QtHarness(std::uint32_t startupVolume = 0xFFFFFFFFu);
    ~QtHarness();

    // Returns the modal result; -1 when the steps ran out before the dialog ended.
    int runPlayer(std::vector<Step> steps,
                  std::chrono::milliseconds deadline = std::chrono::seconds(20));

    // Whether a run had to be ended by its deadline.
    bool timedOut = false;

    transcript::EventLog log;
    mm::fake::RecordingMci mci{&log};
    mm::fake::RecordingVolume volume;
    os::PosixProcessLauncher launcher{os::EditorSearch::SorvantiEditorOnly};
    ui::qt::QtWindowSystem& windows() { return *m_windows; }

    std::vector<ui::Message> messages;
    std::vector<SeenBox> boxes;
    std::vector<int> nestedDialogs; // template ids
    std::deque<QMessageBox::StandardButton> boxAnswers;

    std::size_t count(const ui::Message& message) const;

private:
    std::unique_ptr<ui::qt::QtWindowSystem> m_windows;  // made once the application is
    std::optional<services::ScopedServices> m_services; // ends before the window system
};

// Handles everything queued on the event loop.
void settle();
// Lets the event loop run until the predicate holds or the deadline passes; returns the predicate.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds deadline = std::chrono::seconds(10));

QPoint centerOf(QWidget& widget);

// How many pixels of the window's picture in the area are dark (text, not the dialog's face),
// after the pending paints.
int darkPixels(QtHarness::Host& host, const QRect& area);

} // namespace qt_testing
