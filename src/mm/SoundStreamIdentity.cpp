// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/SoundStreamIdentity.h"

#include <cstdlib>

namespace mm {

void presentToSoundServer() {
    // The user's own properties win, whatever they hold (an empty value included).
    if (!std::getenv("PULSE_PROP"))
        ::setenv("PULSE_PROP", kPulseProperties, /*overwrite=*/0);
}

} // namespace mm
