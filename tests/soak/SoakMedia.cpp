// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/SoakMedia.h"

#include "MediaGenerator.h"
#include "support/SongListText.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <stdexcept>

namespace soak {
namespace {

constexpr int kRate = 44100;
constexpr int kSongs = 49;

// A generated file and its length in whole seconds, as the lists will state it.
struct Made {
    std::string file;
    int seconds;
};

// Four songs of each kind; the MIDI tunes of n eighth notes at 120 a minute last n / 4 seconds.
std::vector<Made> makeMedia(const std::filesystem::path& folder) {
    std::vector<Made> made;
    // Each writer is called before `&& written` is evaluated, so one failure does not stop the
    // later files from being written, and the flag stays false to the end.
    bool written = true;
    for (int index = 0; index < 4; ++index) {
        double seconds = 1.0 + 0.6 * index;
        auto wav = "base" + std::to_string(index) + ".wav";
        written =
            mediagen::writeWav((folder / wav).string(),
                               mediagen::sweep(seconds, kRate, 300 + 50 * index, 600), kRate) &&
            written;
        made.push_back({wav, static_cast<int>(std::lround(seconds))});
        auto mp3 = "base" + std::to_string(index) + ".mp3";
        written = mediagen::writeMp3(
                      (folder / mp3).string(),
                      mediagen::sweep(seconds + 0.3, kRate, 200, 1500 + 100 * index), kRate,
                      index % 2 ? mediagen::Bitrate::Variable : mediagen::Bitrate::Constant) &&
                  written;
        made.push_back({mp3, static_cast<int>(std::lround(seconds + 0.3))});
        auto mid = "base" + std::to_string(index) + ".mid";
        std::vector<mediagen::Note> tune;
        const int eighths = 4 + 3 * index;
        // Pitches stay within 55 to 73. With index 1 they run 56, 61, 66, 71, then wrap to 57.
        for (int note = 0; note < eighths; ++note)
            tune.push_back({55 + (note * 5 + index) % 19, 1});
        written = mediagen::writeMidi((folder / mid).string(), tune, index * 8, 120) && written;
        // Halves round away from zero: the tune of 10 eighths lasts 2.5 seconds and is listed as
        // 3.
        made.push_back({mid, std::max(1, static_cast<int>(std::lround(eighths / 4.0)))});
    }
    if (!written)
        throw std::runtime_error("cannot write the soak media");
    return made;
}

} // namespace

SoakList makeSoakSongs(const std::filesystem::path& folder) {
    auto made = makeMedia(folder);
    // The failing songs: a missing file, bytes that are no MP3 at all, a MIDI file cut short.
    mediagen::writeBytes((folder / "kowai.mp3").string(), std::vector<std::uint8_t>(3000, 0x5A));
    // Needs makeMedia to have run, since it reads the last tune back and keeps the first half of
    // its bytes.
    auto midi = mediagen::readBytes((folder / "base3.mid").string());
    midi.resize(midi.size() / 2);
    mediagen::writeBytes((folder / "kireta.mid").string(), midi);
    // Keyed by song number, counted from 1. Nothing writes nai.wav, which is what makes it the
    // missing file.
    const std::vector<std::pair<int, SoakSong>> failing{
        {16, {"nai.wav", 2, true}},
        {31, {"kowai.mp3", 2, true}},
        {44, {"kireta.mid", 3, true}},
    };

    SoakList list;
    std::size_t next = 0;
    for (int song = 1; song <= kSongs; ++song) {
        auto fails = std::find_if(failing.begin(), failing.end(),
                                  [song](const auto& entry) { return entry.first == song; });
        if (fails != failing.end()) {
            list.push_back(fails->second);
            continue;
        }
        // `next` advances only for playable songs, so a failing one uses up no source: song 15
        // takes made[2], 16 fails, and 17 takes made[3]. The 46 playable songs go round the twelve
        // sources almost four times.
        const Made& source = made[next++ % made.size()];
        auto extension = std::filesystem::path(source.file).extension().string();
        char name[32];
        std::snprintf(name, sizeof name, "uta%02d%s", song, extension.c_str());
        // The names share one copy of the data. This overload throws if the link cannot be made,
        // for instance when the name already exists in the folder.
        std::filesystem::create_hard_link(folder / source.file, folder / name);
        list.push_back({name, source.seconds, false});
    }
    return list;
}

SoakList reordered(const SoakList& list) {
    SoakList other = list;
    // The fixed seed keeps the second list the same from run to run, whatever seed the soak itself
    // uses. Entries move whole, so a failing song keeps its flag and length.
    std::mt19937 shuffle(49);
    std::shuffle(other.begin(), other.end(), shuffle);
    return other;
}

void writeSoakList(const std::filesystem::path& path, const SoakList& list) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Numbers follow the position in this list, so a reordered list is again numbered from 1 and
    // its numbers need not match those in the file names.
    int number = 1;
    for (const auto& song : list)
        out << testing_support::record(number++, song.name, song.seconds);
    // The stream keeps its error state, so a failed open is caught here too.
    if (!out)
        throw std::runtime_error("cannot write the soak list " + path.string());
}

} // namespace soak
