// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headless/DialogHarness.h"

#include "ui/WindowSystem.h"

#include <algorithm>

namespace testing_support {

// Installs recording fakes as the program's services and drives the player dialog through scripted
// steps. The services hold pointers to the harness's own members; m_services is declared after
// them, so it is built last and ended first.
DialogHarness::DialogHarness(std::uint32_t startupVolume)
    : volume(startupVolume, &log), m_services(servicesWithMci(mci)) {
    ui::setApplicationName("sorvanti");
}

int DialogHarness::runPlayer(std::vector<Step> steps) {
    CPlayerDialog dialog;
    std::vector<std::function<void(Host&)>> onDialog;
    // Each step is moved into a wrapper that adds the dialog. The dialog is captured by reference,
    // which holds because runSteps returns before it is destroyed.
    for (auto& step : steps)
        onDialog.push_back([&dialog, step = std::move(step)](Host& host) { step(host, dialog); });
    return ui::headless::runSteps(windows, dialog, std::move(onDialog));
}

services::Services DialogHarness::servicesWithMci(mm::MciService& other) {
    return {.windows = &windows,
            .mci = &other,
            .volume = &volume,
            .files = &files,
            .processes = &processes};
}

std::vector<std::string> DialogHarness::eventsAfterEnd() const {
    auto lines = log.all();
    auto ended = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& line) { return line.rfind("ended ", 0) == 0; });
    // Without an "ended " line there is nothing to step past, and ended + 1 would run beyond the
    // end.
    if (ended == lines.end())
        return {};
    return {ended + 1, lines.end()};
}

} // namespace testing_support
