// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DialogHarness.h"

#include "ui/WindowSystem.h"

#include <algorithm>

namespace testing_support {

DialogHarness::DialogHarness(std::uint32_t startupVolume)
    : volume(startupVolume, &log), m_services(servicesWithMci(mci)) {
    ui::setApplicationName("sorvanti");
}

DialogHarness::~DialogHarness() {
    // The window system is detached from any input before the harness's members are destroyed.
    windows.setInput(nullptr);
}

int DialogHarness::runPlayer(std::vector<Step> steps) {
    std::deque<Step> pending(steps.begin(), steps.end());
    CPlayerDialog* running = nullptr;
    ScriptedInput input([&](Host& host) {
        if (pending.empty())
            return false;
        // The step leaves the queue before it runs, so if it causes input to be asked for again,
        // the next step is served and not the same one twice.
        auto step = std::move(pending.front());
        pending.pop_front();
        step(host, *running);
        return true;
    });
    windows.setInput(&input);
    int result;
    {
        // The inner scope destroys the dialog while the input is still attached; the input is
        // detached only afterwards, before it goes out of scope itself.
        CPlayerDialog dialog;
        running = &dialog;
        result = dialog.doModal();
    }
    windows.setInput(nullptr);
    return result;
}

services::Services DialogHarness::servicesWithMci(mm::MciService& other) {
    // Only the MCI service is exchanged. The other pointers refer to this harness, which must
    // outlive the result.
    return {.windows = &windows,
            .mci = &other,
            .volume = &volume,
            .files = &files,
            .processes = &processes};
}

std::vector<std::string> DialogHarness::eventsAfterEnd() const {
    auto lines = log.all();
    // rfind with position 0 matches only at the start of a line. From "a", "ended 0", "b" the
    // result is just "b".
    auto ended = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& line) { return line.rfind("ended ", 0) == 0; });
    if (ended == lines.end())
        return {};
    return {ended + 1, lines.end()};
}

} // namespace testing_support
