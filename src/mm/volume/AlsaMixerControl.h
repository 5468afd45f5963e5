// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/volume/MixerControl.h"

#include <memory>
#include <string>

namespace mm::volume {

// Opens the playback volume control of the default card's ALSA simple mixer (see
// chooseOutputElement for which one). Null with the reason in error when there is no mixer or it
// has no playback volume.
std::unique_ptr<MixerControl> openAlsaOutputControl(std::string& error);

} // namespace mm::volume
