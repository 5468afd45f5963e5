// SPDX-License-Identifier: GPL-3.0-or-later
// mkdemo: writes the demo's media into a folder: a WAV melody, an MP3 sweep and a MIDI tune, all
// made here from nothing.

#include "MediaGenerator.h"

#include <cmath>
#include <iostream>
#include <string>

namespace {

constexpr int kRate = 44100;

// A few bars of sine notes with soft edges: do re mi ... and back, 8 seconds.
mediagen::Frames melody() {
    const double keys[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60, 60};
    const double noteSeconds = 0.5;
    mediagen::Frames frames;
    for (double key : keys) {
        double hz = 440.0 * std::pow(2.0, (key - 69) / 12);
        auto note = mediagen::sweep(noteSeconds, kRate, hz, hz, 0.4);
        frames.insert(frames.end(), note.begin(), note.end());
    }
    return frames;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mkdemo FOLDER\n";
        return 2;
    }
    std::string folder = argv[1];
    bool written = mediagen::writeWav(folder + "/haru.wav", melody(), kRate);
    written = mediagen::writeMp3(folder + "/natsu.mp3", mediagen::sweep(10.0, kRate, 220, 880, 0.4),
                                 kRate, mediagen::Bitrate::Variable) &&
              written;
    // Twelve seconds at 120 quarter notes a minute: 48 eighth notes.
    std::vector<mediagen::Note> tune;
    const int phrase[] = {64, 62, 60, 62, 64, 64, 64, 0, 62, 62, 62, 0, 64, 67, 67, 0};
    for (int repeat = 0; repeat < 3; ++repeat)
        for (int key : phrase)
            tune.push_back({key, 1});
    written = mediagen::writeMidi(folder + "/yoru.mid", tune, 0, 120) && written;
    if (!written) {
        std::cerr << "mkdemo: cannot write the demo media into " << folder << "\n";
        return 1;
    }
    return 0;
}
