#include "ui/DialogManager.h"

#include "ui/Dialog.h"
#include "ui/DialogHost.h"

namespace ui {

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
    Rect pixel{at.x, at.y, at.x + 1, at.y + 1};
    for (const auto& control : m_template.controls) {
        if (control.id == kStaticId || !controlRect(control, m_units).intersects(pixel))
            continue;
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

void DialogManager::closeRequested() {
    m_dialog.windowProc({WM_SYSCOMMAND, SC_CLOSE, 0});
}

} // namespace ui
