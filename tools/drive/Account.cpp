#include "Account.h"

#include "account/EventLog.h"
#include "dialog/PlayerDialog.h"
#include "ui/headless/HeadlessDialogHost.h"

#include <algorithm>

namespace drive {
namespace {

using ui::ControlKind;

const char* kindName(ControlKind kind) {
    switch (kind) {
    case ControlKind::Button:
    case ControlKind::DefaultButton:
        return "button";
    case ControlKind::Edit:
        return "edit";
    case ControlKind::ListBox:
        return "listbox";
    case ControlKind::Trackbar:
        return "trackbar";
    default:
        return "static";
    }
}

} // namespace

std::vector<std::string> renderState(const ui::headless::HeadlessDialogHost& host,
                                     const CPlayerDialog& dialog) {
    std::vector<const ui::ControlTemplate*> controls;
    for (const auto& control : host.dialogTemplate().controls)
        if (control.id != ui::kStaticId)
            controls.push_back(&control);
    std::sort(controls.begin(), controls.end(), [](auto* a, auto* b) { return a->id < b->id; });

    std::vector<std::string> lines;
    for (const auto* control : controls) {
        const auto& state = host.control(control->id);
        std::string line = "control " + std::to_string(control->id) + " " + kindName(control->kind);
        bool hasText =
            control->kind != ControlKind::ListBox && control->kind != ControlKind::Trackbar;
        if (hasText)
            line += " " + account::quoted(state.text);
        line += state.enabled ? " enabled" : " disabled";
        if (control->kind == ControlKind::Trackbar)
            line += " range=" + std::to_string(state.trackbar.minimum) + ".." +
                    std::to_string(state.trackbar.maximum) +
                    " pos=" + std::to_string(state.trackbar.position);
        if (control->kind == ControlKind::ListBox)
            line += " sel=" + std::to_string(state.selection) +
                    " count=" + std::to_string(state.lines.size());
        lines.push_back(line);
        for (std::size_t index = 0; index < state.lines.size(); ++index)
            lines.push_back("  line " + std::to_string(index) + " " +
                            account::quoted(state.lines[index]));
    }
    auto period = host.timerPeriod(1);
    lines.push_back(period ? "timer 1 on " + std::to_string(*period) : "timer 1 off");
    lines.push_back("fields elapsed=" + std::to_string(dialog.m_nElapsedSec) +
                    " total=" + std::to_string(dialog.m_nTotalSec) +
                    " next=" + std::to_string(dialog.m_nNextSong) +
                    " paused=" + std::to_string(dialog.m_bPaused) +
                    " startms=" + std::to_string(dialog.m_nStartMs));
    return lines;
}

} // namespace drive
