// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"
#include "ui/TrackbarState.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The state part of the account: what the user sees of the player dialog, written the same way
// for the scripted driver's `show` and for tests that compare whole states.
namespace transcript {

// One control with an id as the user sees it. List boxes and trackbars show no text of their own.
struct ControlState {
    int id;
    ui::ControlKind kind;
    std::string_view text;
    bool enabled;
    ui::TrackbarState trackbar;         // trackbars
    int selection;                      // list boxes
    std::span<const std::string> lines; // list boxes
};

// The player dialog's timeline fields.
struct TimelineFields {
    std::int32_t elapsedSec;
    std::int32_t totalSec;
    std::int32_t nextSong;
    std::int32_t paused;
    std::int32_t startMs;
};

// One line per control in id order (a list box's lines indented below it), then timer 1 (its
// period while it runs) and the fields.
std::vector<std::string> renderDialogState(std::vector<ControlState> controls,
                                           std::optional<int> timerPeriod,
                                           const TimelineFields& fields);

} // namespace transcript
