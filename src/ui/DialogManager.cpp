// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DialogManager.h"

#include "ui/Dialog.h"
#include "ui/DialogHost.h"

#include <filesystem>
#include <fnmatch.h>
#include <utility>

namespace ui {

// Decides what keys, clicks, repaints and outside files mean for a dialog, taking geometry and
// order from the template and the enabled state from the host. When a control should act, its id
// goes back to the caller; other input goes straight to Dialog::windowProc. fileGiven and openFile
// work as a pair: the first stores a path and runs the button's handler, and openFile called in
// that handler takes the path without showing a dialog. Dialog, host and template are held by
// reference and must outlive the manager.
DialogManager::DialogManager(Dialog& dialog, const DialogHost& host, const DialogTemplate& tmpl,
                             BaseUnits units)
    : m_dialog(dialog), m_host(host), m_template(tmpl), m_units(units) {}

bool DialogManager::isPushButton(int controlId) const {
    const ControlTemplate* control = m_template.control(controlId);
    return control &&
           (control->kind == ControlKind::Button || control->kind == ControlKind::DefaultButton);
}

int DialogManager::defaultCommand() const {
    for (const auto& control : m_template.controls)
        if (control.kind == ControlKind::DefaultButton && control.id != kStaticId)
            return control.id;
    return IDOK;
}

std::optional<int> DialogManager::key(DialogKey key, std::optional<int> focusedControl) {
    if (key == DialogKey::Escape) {
        m_dialog.windowProc(commandMessage(IDCANCEL, BN_CLICKED));
        return std::nullopt;
    }
    if (focusedControl && isPushButton(*focusedControl))
        return focusedControl;
    m_dialog.windowProc(commandMessage(defaultCommand(), BN_CLICKED));
    return std::nullopt;
}

std::optional<int> DialogManager::controlAt(Point at) const {
    // A one-pixel rectangle makes the hit test an intersection: a control spanning 10 to 20 holds
    // x = 10 but not x = 20.
    Rect pixel{at.x, at.y, at.x + 1, at.y + 1};
    for (const auto& control : m_template.controls) {
        if (control.id == kStaticId || !controlRect(control, m_units).intersects(pixel))
            continue;
        // A disabled control does not end the search, so an enabled one later in the template can
        // still take the point.
        if (m_host.isEnabled(control.id))
            return control.id;
    }
    return std::nullopt;
}

std::optional<int> DialogManager::click(Point at, unsigned keyFlags) {
    if (auto control = controlAt(at))
        return control;
    m_dialog.windowProc(mouseMessage(WM_LBUTTONDOWN, keyFlags, at));
    return std::nullopt;
}

std::vector<int> DialogManager::controlsUnder(std::optional<Rect> area) const {
    std::vector<int> reached;
    for (const auto& control : m_template.controls) {
        if (control.id == kStaticId)
            continue;
        if (!area || controlRect(control, m_units).intersects(*area))
            reached.push_back(control.id);
    }
    return reached;
}

bool DialogManager::moveThumb(TrackbarState& trackbar, int position, Redraw redraw,
                              ThumbMovedBy by) {
    // Called before the test on purpose: inside the || it would be skipped for the hand, and the
    // thumb would not move.
    bool repaints = trackbar.changePosition(position, redraw);
    return by == ThumbMovedBy::Hand || repaints;
}

void DialogManager::closeRequested() {
    // Sent as a system command so that the dialog's map sees it first; the default handling turns
    // it into WM_CLOSE.
    m_dialog.windowProc({WM_SYSCOMMAND, SC_CLOSE, 0});
}

bool DialogManager::acceptsFile(std::string_view path, GivenBy by) const {
    auto target = m_dialog.fileTarget();
    if (!target || !m_host.isEnabled(target->button))
        return false;
    if (by == GivenBy::CommandLine)
        return true;
    // Only the last path component is matched, in either case: "/songs/A.UTA" fits "*.uta".
    std::string name = std::filesystem::path(path).filename().string();
    std::string pattern(target->pattern);
    return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

bool DialogManager::fileGiven(std::string_view path, GivenBy by) {
    if (!acceptsFile(path, by))
        return false;
    // Given by its full path, as the open dialog gives it; whether it can be read is the
    // button's handler's business, as for a file chosen in the dialog.
    std::error_code error;
    auto full = std::filesystem::absolute(path, error);
    m_givenFile = error ? std::string(path) : full.string();
    // The handler runs to its end inside this call, so the stored path is available exactly that
    // long.
    m_dialog.windowProc(commandMessage(m_dialog.fileTarget()->button, BN_CLICKED));
    // A handler that did not ask for a file leaves it to no one.
    m_givenFile.reset();
    return true;
}

std::optional<std::string>
DialogManager::openFile(const std::function<std::optional<std::string>()>& showDialog) {
    std::optional<std::string> chosen;
    if (m_givenFile)
        chosen = std::exchange(m_givenFile, std::nullopt);
    else
        chosen = showDialog();
    if (chosen) {
        // A folder that cannot be entered leaves the working directory where it was; the file
        // itself is still given back by its full path.
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::path(*chosen).parent_path(), ignored);
    }
    return chosen;
}

} // namespace ui
