// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/AlsaDefaultControl.h"

#include "mm/volume/QuietAlsaErrors.h"
#include "text/Ascii.h"

#include <alsa/asoundlib.h>
#include <string_view>

namespace mm::volume {
namespace {

// Gathers evidence on whether ALSA's default control belongs to a sound server.
// describeAlsaDefaultControl collects the configured type first, then what the opened device says
// of itself, and isSoundServerControl accepts any one of those signs. Names are matched as
// lower-cased parts, so "PulseAudio" counts through "pulse".
bool namesSoundServer(const std::string& text) {
    auto folded = text::asciiLowered(text);
    return folded.find("pulse") != std::string::npos ||
           folded.find("pipewire") != std::string::npos;
}

std::string configuredControlType() {
    if (snd_config_update() < 0 || !snd_config)
        return {};
    snd_config_t* definition = nullptr;
    // The search returns an expanded copy that the caller has to delete.
    if (snd_config_search_definition(snd_config, "ctl", "default", &definition) < 0)
        return {};
    std::string type;
    snd_config_t* node = nullptr;
    const char* value = nullptr;
    // The string belongs to the definition, so it is copied into type before the delete below.
    if (snd_config_search(definition, "type", &node) >= 0 &&
        snd_config_get_string(node, &value) >= 0 && value)
        type = value;
    snd_config_delete(definition);
    return type;
}

} // namespace

bool isSoundServerControl(const AlsaControlDescription& control) {
    return control.externalPlugin || namesSoundServer(control.configuredType) ||
           namesSoundServer(control.driver) || namesSoundServer(control.name);
}

AlsaControlDescription describeAlsaDefaultControl() {
    QuietAlsaErrors quiet;
    AlsaControlDescription description;
    description.configuredType = configuredControlType();
    snd_ctl_t* control = nullptr;
    // A failed open still returns the configured type, which alone can identify a sound server.
    if (snd_ctl_open(&control, "default", SND_CTL_NONBLOCK) < 0)
        return description;
    description.opened = true;
    description.externalPlugin = snd_ctl_type(control) == SND_CTL_TYPE_EXT;
    snd_ctl_card_info_t* info = nullptr;
    if (snd_ctl_card_info_malloc(&info) >= 0) {
        // Driver and name point into info, so they are copied into the description before info is
        // freed.
        if (snd_ctl_card_info(control, info) >= 0) {
            description.driver = snd_ctl_card_info_get_driver(info);
            description.name = snd_ctl_card_info_get_name(info);
        }
        snd_ctl_card_info_free(info);
    }
    snd_ctl_close(control);
    return description;
}

} // namespace mm::volume
