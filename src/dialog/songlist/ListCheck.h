// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/SongProbe.h"

#include <ostream>
#include <string>

namespace songlist {

// What `sorvanti --check` answers.
enum class CheckResult {
    AllPlay = 0,   // every song is found and opens
    SomeDoNot = 1, // a song is missing or cannot be opened
    ListUnreadable = 2,
};

// Reads the list at `listPath` as the player loads it and writes, for each song, its number and
// title, the file it resolves to (or the places tried), the device and decoder that would play it
// and its real length against its PRICE (flagged when they differ by more than a second); then
// the list's total against the real total. Relative song names resolve against the working
// directory, as when the list plays; moved folders are looked for beside the list. Problems with
// the list itself go to `errors`.
CheckResult checkSongList(const std::string& listPath, const mm::SongProber& probe,
                          std::ostream& out, std::ostream& errors);

} // namespace songlist
