// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace desktop {

// One player per session: a list given on the command line while a player already runs on the
// session bus goes to that player (its MPRIS OpenUri, then Raise) instead of a second window.
enum class HandOver {
    NoPlayer, // no bus, or no player on it: this program opens its own window
    Taken,    // the running player took the list and was asked to come to the front
    Refused,  // the running player is there but did not take the list (why says why)
};

// list is the name as the command line gave it (bytes), relative to the working directory.
HandOver handToRunningPlayer(const std::string& list, std::string& why);

} // namespace desktop
