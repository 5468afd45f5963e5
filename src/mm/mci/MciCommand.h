// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MciWords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mm::mci {

using Verb = MciVerb;

enum class StatusItem { Position, Length, Mode };

// A position keyword's value: milliseconds, or the start or end of the media.
struct Position {
    enum class Kind { Milliseconds, Start, End };
    Kind kind = Kind::Milliseconds;
    std::int64_t milliseconds = 0;
};

// One command string, parsed: the verb, the device it names (an alias, or the element for an
// open), and the keywords that were given.
struct MciCommand {
    Verb verb = Verb::Open;
    std::string device;
    bool notify = false;
    bool wait = false;
    std::optional<std::string> type;       // open
    std::optional<std::string> alias;      // open
    bool shareable = false;                // open; accepted and ignored
    std::optional<Position> from;          // play
    std::optional<Position> to;            // play, seek
    std::optional<StatusItem> item;        // status
    std::optional<std::string> timeFormat; // set
};

} // namespace mm::mci
