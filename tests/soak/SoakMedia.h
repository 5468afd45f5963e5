// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace soak {

// One line of a soak list. A failing song names a file that cannot be played: missing, or present
// but not media of its kind.
struct SoakSong {
    std::string name;
    int seconds = 0; // as the list gives it
    bool fails = false;
};

// Songs of the list in list order (song n at index n - 1).
using SoakList = std::vector<SoakSong>;

// Makes twelve short songs (WAV, MP3 and MIDI, one to three seconds each) in `folder`, each under
// several names, and returns the 49 lines of the first list: the songs by kind in turn, with a
// missing WAV, a corrupt MP3 and a cut-short MIDI among them.
SoakList makeSoakSongs(const std::filesystem::path& folder);
// The same songs in another order, for a second list.
SoakList reordered(const SoakList& list);
// Writes the list as a song-list file.
void writeSoakList(const std::filesystem::path& path, const SoakList& list);

} // namespace soak
