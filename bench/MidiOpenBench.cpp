// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of opening the largest MIDI file the player accepts: fifteen tracks of two-byte
// running-status events, two million in all (the whole song's budget), about 4 MB. The parse is
// what the open adds to reading the file; memory is the song's events and the tracks' store.

#include "mm/decode/MidiSong.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kTracks = 15;
constexpr std::size_t kEventsPerTrack = 133'333; // with the end of track: 1 999 995 in all

void appendBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

Bytes largestAcceptedMidi() {
    Bytes track{0x00, 0xC0, 0x00};
    for (std::size_t event = 2; event < kEventsPerTrack; ++event)
        track.insert(track.end(), {0x01, 0x01}); // one tick on, running status
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBigEndian(file, kTracks, 2);
    appendBigEndian(file, 480, 2);
    for (int index = 0; index < kTracks; ++index) {
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

void BM_OpenLargestAcceptedMidi(benchmark::State& state) {
    const Bytes file = largestAcceptedMidi();
    std::size_t events = 0;
    for (auto _ : state) {
        std::string error;
        auto song = mm::decode::parseMidiSong(file, 44100, error);
        if (!song) {
            state.SkipWithError(("refused: " + error).c_str());
            return;
        }
        events = song->events.size();
        benchmark::DoNotOptimize(song);
    }
    state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
    state.counters["events"] = static_cast<double>(events);
    state.counters["song_MB"] = static_cast<double>(events * sizeof(mm::decode::MidiEvent)) / 1e6;
}

} // namespace

BENCHMARK(BM_OpenLargestAcceptedMidi)->Unit(benchmark::kMillisecond);

} // namespace bench
