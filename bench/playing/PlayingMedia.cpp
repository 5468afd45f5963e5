// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the songs measure.sh plays into the folder given: vbr60.mp3 (60 s of VBR MP3 with its
// header) and tune60.mid (60 s of triads on piano and strings with drums), as sorvanti-bench's.
#include "MediaGenerator.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_playing_media FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    constexpr int kRate = 44100;
    std::vector<std::vector<int>> chords;
    for (int index = 0; index < 120; ++index) {
        const int root = 48 + (index / 4 % 4) * 5 % 12;
        chords.push_back({root, root + 4, root + 7});
    }
    const bool made = mediagen::writeMp3(folder + "/vbr60.mp3", mediagen::music(60, kRate), kRate,
                                         mediagen::Bitrate::Variable) &&
                      mediagen::writeChordMidi(folder + "/tune60.mid", chords, {0, 48}, 120, 96);
    return made ? 0 : 1;
}
