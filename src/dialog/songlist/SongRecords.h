// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialog/songlist/SongInfoReader.h"

#include <functional>
#include <string>

namespace songlist {

// Reads the list at `path` record by record, as the player loads it: the end-of-file test comes
// before each pair, and a read that meets the end still counts as a pair, so a record cut after
// two pairs and some whitespace is completed from the record before it; a read error ends the
// list where it happened. Every third pair calls `onRecord` with the record's number (1 on)
// while `reader` holds its fields, for at most kMaxSongs records. Returns false when the list
// could not be opened or read; the reader then says why.
bool readSongRecords(CSongInfoReader& reader, const std::string& path,
                     const std::function<void(int record)>& onRecord);

} // namespace songlist
