// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mm::volume {

// What ALSA's default control device ("default") is, as far as the choice of a volume cares: a
// sound card's mixer, or a sound server's plugin, whose mixer is the server's master volume for
// every program of the desktop.
struct AlsaControlDescription {
    // The default control device could be opened.
    bool opened = false;
    // It is an external control plugin (alsa-plugins' pulse, PipeWire's pipewire, ...), not a
    // card's driver.
    bool externalPlugin = false;
    // The "type" of ctl.default in ALSA's configuration ("hw", "pulse", "pipewire"), when known.
    std::string configuredType;
    // The card information it gives: its driver and name ("PulseAudio", "HDA-Intel").
    std::string driver;
    std::string name;
};

// Whether the description is a sound server's (PulseAudio's or PipeWire's): an external control
// plugin, or one whose type, driver or name says so.
bool isSoundServerControl(const AlsaControlDescription& control);

// Looks at ALSA's configuration and opens the default control device to describe it. ALSA's own
// error lines are kept off stderr meanwhile.
AlsaControlDescription describeAlsaDefaultControl();

} // namespace mm::volume
