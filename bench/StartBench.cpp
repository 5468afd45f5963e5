// SPDX-License-Identifier: GPL-3.0-or-later
// open + seek + play to the first frame out. On the silent sink (a real-time device, idle before
// each start) "out" is the moment its renderer hands the song's first frame to the device; on the
// fast sink it is the first render after play.

#include "BenchMedia.h"
#include "BenchSupport.h"
#include "mm/audio/SilentSink.h"

#include <benchmark/benchmark.h>
#include <thread>

namespace bench {
namespace {

struct Start {
    Media media;
    const char* type;
    int seekMs;
};

constexpr Start kStarts[] = {
    {Media::Wave60, "waveaudio", 0},       {Media::Wave60, "waveaudio", 30000},
    {Media::Mp3Vbr60, "mpegvideo", 0},     {Media::Mp3Vbr60, "mpegvideo", 30000},
    {Media::Mp3Long, "mpegvideo", 480000}, {Media::Midi60, "sequencer", 0},
    {Media::Midi60, "sequencer", 30000}};

std::string openCommand(const Start& start) {
    return "open " + quoted(mediaPath(start.media)) + " type " + start.type + " alias WaveFile";
}

void BM_StartSilentSink(benchmark::State& state) {
    const Start& start = kStarts[state.range(0)];
    mm::mci::MciInterpreter mci(std::make_unique<mm::audio::SilentSink>());
    Mailbox mailbox;
    auto open = openCommand(start);
    auto seek = "seek WaveFile to " + std::to_string(start.seekMs);
    mci.sendString(open, nullptr); // the SoundFont's first load is measured on its own
    mci.sendString("close WaveFile", nullptr);
    for (auto _ : state) {
        auto before = mci.engine().counters().lastVoiceStart;
        auto begin = std::chrono::steady_clock::now();
        mci.sendString(open, nullptr);
        mci.sendString(seek, nullptr);
        mci.sendString("play WaveFile notify", mailbox.window());
        while (mci.engine().counters().lastVoiceStart == before)
            std::this_thread::yield();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        mci.sendString("stop  WaveFile", nullptr);
        mci.sendString("close WaveFile", nullptr);
        while (mailbox.poll()) {
        }
        // Let the device play out what it still holds: each start is from idle.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

void BM_StartFastSink(benchmark::State& state) {
    const Start& start = kStarts[state.range(0)];
    FastService service;
    auto open = openCommand(start);
    auto seek = "seek WaveFile to " + std::to_string(start.seekMs);
    service.mci->sendString(open, nullptr);
    service.mci->sendString("close WaveFile", nullptr);
    for (auto _ : state) {
        service.mci->sendString(open, nullptr);
        service.mci->sendString(seek, nullptr);
        service.mci->sendString("play WaveFile", nullptr);
        service.sink->advance(1);
        state.PauseTiming();
        service.mci->sendString("close WaveFile", nullptr);
        state.ResumeTiming();
    }
}

} // namespace

// 0, 1: WAV from 0 and 30 s; 2, 3: MP3 from 0 and 30 s; 4: 10-minute MP3 from 8:00; 5, 6: MIDI.
BENCHMARK(BM_StartSilentSink)
    ->DenseRange(0, 6)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartFastSink)->DenseRange(0, 6)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace bench
