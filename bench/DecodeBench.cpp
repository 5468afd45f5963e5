// SPDX-License-Identifier: GPL-3.0-or-later
// Decode and engine cost per second of audio: the engine through the fast sink beside the bare
// library loop on the same file.

#include "BenchMedia.h"
#include "BenchSupport.h"
#include "mm/decode/SynthPool.h"

#include <benchmark/benchmark.h>
#include <fluidsynth.h>
#include <mpg123.h>
#include <sndfile.h>
#include <vector>

namespace bench {
namespace {

constexpr int kBlock = 1024;
constexpr double kAudioSeconds = 60;

void reportAudio(benchmark::State& state) {
    // items = seconds of audio: items_per_second is the speed against real time.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kAudioSeconds));
}

void BM_BareSndfile(benchmark::State& state) {
    const auto& path = mediaPath(Media::Wave60);
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        while (sf_readf_float(file, block.data(), kBlock) > 0) {
        }
        sf_close(file);
    }
    reportAudio(state);
}

void BM_BareMpg123(benchmark::State& state) {
    const auto& path = mediaPath(Media::Mp3Vbr60);
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        mpg123_handle* handle = openBareMpg123(path);
        size_t done = 0;
        int result;
        do
            result = mpg123_read(handle, block.data(), block.size() * sizeof(float), &done);
        while (result == MPG123_OK || result == MPG123_NEW_FORMAT);
        closeBareMpg123(handle);
    }
    reportAudio(state);
}

void BM_BareFluidSynth(benchmark::State& state) {
    const auto& path = mediaPath(Media::Midi60);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_synth_sfload(synth, mm::decode::SynthPool::soundFontPath().value_or("").c_str(), 1);
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        fluid_player_t* player = new_fluid_player(synth);
        fluid_player_add(player, path.c_str());
        fluid_player_play(player);
        while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
            fluid_synth_write_float(synth, kBlock, block.data(), 0, 2, block.data(), 1, 2);
        delete_fluid_player(player);
        fluid_synth_system_reset(synth);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    reportAudio(state);
}

// Open, play with notify and render through the fast sink until the completion comes.
void engineLoop(benchmark::State& state, Media media, const char* type) {
    const auto& path = mediaPath(media);
    FastService service(static_cast<std::size_t>(state.range(0)));
    Mailbox mailbox;
    auto open = "open " + quoted(path) + " type " + type + " alias Song";
    for (auto _ : state) {
        service.mci->sendString(open, mailbox.window());
        service.mci->sendString("play Song notify", mailbox.window());
        while (!mailbox.poll())
            service.sink->advance(1 << 20);
        service.mci->sendString("close Song", nullptr);
    }
    reportAudio(state);
}

void BM_EngineWave(benchmark::State& state) {
    engineLoop(state, Media::Wave60, "waveaudio");
}
void BM_EngineMp3(benchmark::State& state) {
    engineLoop(state, Media::Mp3Vbr60, "mpegvideo");
}
void BM_EngineMidi(benchmark::State& state) {
    engineLoop(state, Media::Midi60, "sequencer");
}

} // namespace

BENCHMARK(BM_BareSndfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineWave)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMpg123)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMp3)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFluidSynth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMidi)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

} // namespace bench
