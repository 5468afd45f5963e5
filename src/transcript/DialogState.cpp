// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcript/DialogState.h"

#include "transcript/EventLog.h"

#include <algorithm>

namespace transcript {
namespace {

using ui::ControlKind;

const char* kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
    // Shares the plain button's name, so the state does not show which button is the default.
    case ControlKind::DefaultButton:
        return "button";
    case ControlKind::Edit:
        return "edit";
    case ControlKind::ListBox:
        return "listbox";
    case ControlKind::Trackbar:
        return "trackbar";
    // Every kind not named above is written as static, and its text is shown.
    default:
        return "static";
    }
}

} // namespace

std::vector<std::string> renderDialogState(std::vector<ControlState> controls,
                                           std::optional<int> timerPeriod,
                                           const TimelineFields& fields) {
    // Sorts the function's own copy of the list; controls with equal ids keep the order they were
    // given in.
    std::stable_sort(controls.begin(), controls.end(),
                     [](const auto& a, const auto& b) { return a.id < b.id; });
    std::vector<std::string> lines;
    for (const auto& control : controls) {
        std::string line = "control " + std::to_string(control.id) + " " + kindName(control.kind);
        bool hasText =
            control.kind != ControlKind::ListBox && control.kind != ControlKind::Trackbar;
        if (hasText)
            line += " " + quoted(control.text);
        line += control.enabled ? " enabled" : " disabled";
        // An enabled trackbar 5 from 0 to 100 at 30 reads "control 5 trackbar enabled range=0..100
        // pos=30".
        if (control.kind == ControlKind::Trackbar)
            line += " range=" + std::to_string(control.trackbar.minimum) + ".." +
                    std::to_string(control.trackbar.maximum) +
                    " pos=" + std::to_string(control.trackbar.position);
        if (control.kind == ControlKind::ListBox)
            line += " sel=" + std::to_string(control.selection) +
                    " count=" + std::to_string(control.lines.size());
        lines.push_back(line);
        // Runs for every kind of control, so one whose span is empty adds no lines. The index
        // counts from 0 and each text is quoted, which keeps quotes and invalid bytes readable.
        for (std::size_t index = 0; index < control.lines.size(); ++index)
            lines.push_back("  line " + std::to_string(index) + " " + quoted(control.lines[index]));
    }
    // Tests whether there is a period, not its value: a period of 0 would still read "timer 1 on
    // 0".
    lines.push_back(timerPeriod ? "timer 1 on " + std::to_string(*timerPeriod) : "timer 1 off");
    // Always the last line, with the numbers unformatted.
    lines.push_back(
        "fields elapsed=" + std::to_string(fields.elapsedSec) +
        " total=" + std::to_string(fields.totalSec) + " next=" + std::to_string(fields.nextSong) +
        " paused=" + std::to_string(fields.paused) + " startms=" + std::to_string(fields.startMs));
    return lines;
}

} // namespace transcript
