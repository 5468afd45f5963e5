// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog/PlayerDialog.h"
#include "mm/fake/RecordingMci.h"
#include "mm/fake/RecordingVolume.h"
#include "os/PosixProcessLauncher.h"
#include "os/fake/RecordingFileOperations.h"
#include "os/fake/RecordingProcessLauncher.h"
#include "services/Services.h"
#include "transcript/EventLog.h"
#include "ui/headless/HeadlessDialogHost.h"
#include "ui/headless/HeadlessWindowSystem.h"
#include "ui/headless/StepRunner.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

using Host = ui::headless::HeadlessDialogHost;

// Runs dialogs on the headless window system with the recording MCI and volume fakes installed,
// and real files and processes that are recorded; "notepad.exe" is SORVANTI_EDITOR only.
// Each step acts once inside the modal loop, as a user between two idle moments of the loop
// (ui::headless::runSteps).
class DialogHarness {
public:
    using Step = std::function<void(Host&, CPlayerDialog&)>;

    explicit DialogHarness(std::uint32_t startupVolume = 0xFFFFFFFFu);

    // Constructs the player dialog, runs it modally through the steps and destroys it; returns
    // the modal result (-1 when the steps ran out first).
    int runPlayer(std::vector<Step> steps);

    transcript::EventLog log;
    ui::headless::HeadlessWindowSystem windows{log};
    mm::fake::RecordingMci mci{&log};
    mm::fake::RecordingVolume volume;
    os::PosixProcessLauncher launcher{os::EditorSearch::SorvantiEditorOnly};
    os::fake::RecordingFileOperations files{os::systemFileOperations(), &log};
    os::fake::RecordingProcessLauncher processes{launcher, &log};

    // The events after the first "ended ..." line.
    std::vector<std::string> eventsAfterEnd() const;

    // The harness's services with `other` in place of its recording MCI, to install over them.
    services::Services servicesWithMci(mm::MciService& other);

private:
    services::ScopedServices m_services;
};

} // namespace testing_support
