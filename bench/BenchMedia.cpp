// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchMedia.h"

#include "MediaGenerator.h"
#include "ScratchDirectory.h"

#include <filesystem>
#include <map>

namespace bench {
namespace {

constexpr int kRate = 44100;

scratch::ScratchDirectory& folder() {
    static scratch::ScratchDirectory made("sorvanti-bench-");
    return made;
}

std::vector<mediagen::Note> eighths(int count) {
    std::vector<mediagen::Note> tune;
    const int keys[] = {60, 64, 67, 72, 67, 64, 62, 65, 69, 74, 69, 65};
    for (int index = 0; index < count; ++index)
        tune.push_back({keys[index % 12], 1});
    return tune;
}

std::string make(Media media) {
    auto file = [](const char* name) { return folder().file(name); };
    switch (media) {
    case Media::Wave60:
        mediagen::writeWav(file("wave60.wav"), mediagen::music(60, kRate), kRate);
        return file("wave60.wav");
    case Media::Mp3Cbr60:
        mediagen::writeMp3(file("cbr60.mp3"), mediagen::music(60, kRate), kRate,
                           mediagen::Bitrate::Constant);
        return file("cbr60.mp3");
    case Media::Mp3Vbr60:
        mediagen::writeMp3(file("vbr60.mp3"), mediagen::music(60, kRate), kRate,
                           mediagen::Bitrate::Variable);
        return file("vbr60.mp3");
    case Media::Midi60: {
        // Triads on piano and strings with a bass drum and a cymbal on each: 120 chords, 60 s.
        std::vector<std::vector<int>> chords;
        for (int index = 0; index < 120; ++index) {
            const int root = 48 + (index / 4 % 4) * 5 % 12;
            chords.push_back({root, root + 4, root + 7});
        }
        mediagen::writeChordMidi(file("tune60.mid"), chords, {0, 48}, 120, 96);
        return file("tune60.mid");
    }
    case Media::Mp3Long:
        mediagen::writeMp3(file("long.mp3"), mediagen::music(600, kRate), kRate,
                           mediagen::Bitrate::Variable);
        return file("long.mp3");
    case Media::WaveIndex60:
        mediagen::writeIndexWav(file("index60.wav"), 60 * kRate, kRate);
        return file("index60.wav");
    case Media::WaveShort:
        mediagen::writeWav(file("short.wav"), mediagen::sweep(0.4, kRate, 300, 600), kRate);
        return file("short.wav");
    case Media::Mp3Short:
        mediagen::writeMp3(file("short.mp3"), mediagen::sweep(0.4, kRate, 300, 600), kRate,
                           mediagen::Bitrate::Variable);
        return file("short.mp3");
    case Media::MidiShort:
        mediagen::writeMidi(file("short.mid"), eighths(2), 0, 300); // 0.2 s of notes
        return file("short.mid");
    }
    return {};
}

} // namespace

const std::string& mediaPath(Media media) {
    static std::map<Media, std::string> made;
    auto found = made.find(media);
    if (found == made.end())
        found = made.emplace(media, make(media)).first;
    return found->second;
}

std::string mediaFolder() {
    return folder().path().string();
}

} // namespace bench
