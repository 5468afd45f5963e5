// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/songlist/SongRecords.h"

#include "dialog/SongSlot.h"

namespace songlist {

// Pulls pairs through the reader and reports a record after each third one, so pair 6 gives record
// 2. A read error on a record's third pair ends the loop before that record is reported.
bool readSongRecords(CSongInfoReader& reader, const std::string& path,
                     const std::function<void(int record)>& onRecord) {
    constexpr int kPairsPerRecord = 3;
    reader.open(path);
    if (reader.failed())
        return false;
    for (int pair = 1; pair <= kMaxSongs * kPairsPerRecord; ++pair) {
        if (reader.eof())
            break;
        reader.ReadPair();
        if (reader.bad())
            break;
        if (pair % kPairsPerRecord == 0)
            onRecord(pair / kPairsPerRecord);
    }
    // Asked before close(), so the result describes the reading.
    const bool read = !reader.bad();
    reader.close();
    return read;
}

} // namespace songlist
