// SPDX-License-Identifier: GPL-3.0-or-later
// Song change under the real flow, in real time on the silent sink with its default buffer: the
// completion is posted, the handler sends the stop-and-close pair, open, seek and play, and the
// next song's first frame follows the last one. What counts is the silence between them.

#include "BenchMedia.h"
#include "BenchSupport.h"
#include "mm/audio/SilentSink.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <thread>

namespace bench {
namespace {

struct Song {
    Media media;
    const char* type;
};

constexpr Song kSongs[] = {{Media::WaveShort, "waveaudio"},
                           {Media::Mp3Short, "mpegvideo"},
                           {Media::MidiShort, "sequencer"}};

void BM_SongChange(benchmark::State& state) {
    const Song& next = kSongs[state.range(0)];
    mm::mci::MciInterpreter mci(std::make_unique<mm::audio::SilentSink>());
    Mailbox mailbox;
    // The first song of each kind loads what it needs (the SoundFont) before the clock runs.
    auto startSong = [&](const Song& song) {
        mci.sendString("stop  WaveFile", nullptr);
        mci.sendString("close WaveFile", nullptr);
        mci.sendString("open " + quoted(mediaPath(song.media)) + " type " + song.type +
                           " alias WaveFile",
                       nullptr);
        mci.sendString("seek WaveFile to 0", nullptr);
        mci.sendString("play WaveFile notify", mailbox.window());
    };
    startSong(kSongs[0]);
    std::int64_t worst = 0;
    std::int64_t total = 0;
    double handlerWorst = 0;
    std::int64_t changes = 0;
    for (auto _ : state) {
        if (!mailbox.wait(std::chrono::seconds(5))) {
            state.SkipWithError("no completion");
            break;
        }
        auto ended = mci.engine().counters();
        auto handlerStart = std::chrono::steady_clock::now();
        startSong(next);
        handlerWorst = std::max(handlerWorst, std::chrono::duration<double, std::milli>(
                                                  std::chrono::steady_clock::now() - handlerStart)
                                                  .count());
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        auto now = mci.engine().counters();
        while (now.lastVoiceStart < ended.lastSongEnd &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            now = mci.engine().counters();
        }
        std::int64_t gap = now.lastVoiceStart - ended.lastSongEnd;
        worst = std::max(worst, gap);
        total += gap;
        ++changes;
    }
    const double rate = mci.engine().rate();
    state.counters["gap_max_ms"] = static_cast<double>(worst) * 1000 / rate;
    state.counters["gap_mean_ms"] =
        changes ? static_cast<double>(total) * 1000 / rate / changes : 0;
    state.counters["handler_max_ms"] = handlerWorst;
}

} // namespace

// 0: to a WAV, 1: to an MP3, 2: to a MIDI song.
BENCHMARK(BM_SongChange)->DenseRange(0, 2)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace bench
