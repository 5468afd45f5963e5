#include "app/AboutDialog.h"

#include "mm/SoundStatus.h"
#include "res/Resources.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The about box's second line says which output plays the sound, so that a user without a sound
// device learns there why nothing is heard. Only one about box is ever up at a time.
const ui::DialogTemplate& aboutTemplateWithSoundStatus() {
    static std::string secondLine;
    static std::array<ui::ControlTemplate, 4> controls;
    static ui::DialogTemplate shown;

    const auto& base = res::aboutBoxTemplate();
    std::copy(base.controls.begin(), base.controls.end(), controls.begin());
    auto status = mm::soundStatus();
    secondLine = status.empty() ? std::string(controls[2].text) : status;
    controls[2].text = secondLine;
    shown = base;
    shown.controls = controls;
    return shown;
}

} // namespace

CAboutDialog::CAboutDialog() : ui::Dialog(aboutTemplateWithSoundStatus(), nullptr) {}
