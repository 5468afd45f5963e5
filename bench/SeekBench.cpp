// SPDX-License-Identifier: GPL-3.0-or-later
// A seek to N ms must start the output exactly at the first frame at or after N ms. Each benchmark
// checks that on every iteration (counter "exact" is the share of exact starts) and times the seek.

#include "BenchMedia.h"
#include "BenchSupport.h"
#include "MediaGenerator.h"
#include "mm/decode/Mpg123Decoder.h"

#include <benchmark/benchmark.h>
#include <map>
#include <mpg123.h>

namespace bench {
namespace {

constexpr int kPositions[] = {1234, 33333, 59000};
constexpr std::size_t kCompared = 2048;

const std::vector<float>& reference(Media media) {
    static std::map<Media, std::vector<float>> decoded;
    auto& frames = decoded[media];
    if (frames.empty()) {
        auto opened = mm::decode::Mpg123Decoder::open(mediaPath(media));
        std::vector<float> block(2 * 4096);
        while (auto got = opened.decoder->read(block.data(), 4096))
            frames.insert(frames.end(), block.begin(),
                          block.begin() + static_cast<std::ptrdiff_t>(2 * got));
    }
    return frames;
}

bool startsAt(const FastService& service, Media media, std::int64_t frame) {
    const auto& output = service.sink->captured();
    if (media == Media::WaveIndex60)
        return !output.empty() && mediagen::frameIndexOf(output[0], output[1]) == frame;
    const auto& expected = reference(media);
    if (output.size() < 2 * kCompared ||
        expected.size() < static_cast<std::size_t>(2 * frame) + 2 * kCompared)
        return false;
    double distance = 0;
    for (std::size_t index = 0; index < 2 * kCompared; ++index) {
        double difference = output[index] - expected[static_cast<std::size_t>(2 * frame) + index];
        distance += difference * difference;
    }
    return distance < 1e-6;
}

void seekLoop(benchmark::State& state, Media media, const char* type) {
    mm::audio::FastSink::Options options;
    options.capture = true;
    FastService service;
    auto sink = std::make_unique<mm::audio::FastSink>(options);
    service.sink = sink.get();
    service.mci = std::make_unique<mm::mci::MciInterpreter>(std::move(sink));
    if (media != Media::WaveIndex60)
        reference(media);
    service.mci->sendString("open " + quoted(mediaPath(media)) + " type " + type + " alias Song",
                            nullptr);
    std::int64_t exact = 0;
    std::int64_t checked = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        int milliseconds = kPositions[next++ % std::size(kPositions)];
        service.mci->sendString("seek Song to " + std::to_string(milliseconds), nullptr);
        state.PauseTiming();
        service.sink->clearCaptured();
        service.mci->sendString("play Song", nullptr);
        service.sink->advance(kCompared);
        service.mci->sendString("stop Song", nullptr);
        exact += startsAt(service, media, (std::int64_t{milliseconds} * 44100 + 999) / 1000);
        ++checked;
        state.ResumeTiming();
    }
    state.counters["exact"] = checked ? static_cast<double>(exact) / checked : 0;
}

void BM_SeekWave(benchmark::State& state) {
    seekLoop(state, Media::WaveIndex60, "waveaudio");
}
void BM_SeekMp3Cbr(benchmark::State& state) {
    seekLoop(state, Media::Mp3Cbr60, "mpegvideo");
}
void BM_SeekMp3Vbr(benchmark::State& state) {
    seekLoop(state, Media::Mp3Vbr60, "mpegvideo");
}

// The first exact seek after opening a 10-minute MP3, to 8:00, and the first block after it: our
// decoder beside a bare libmpg123 handle on the same buffered reader. Counter "frames" is the
// first block's frames on each side (a side that stopped short decoded less).
constexpr std::size_t kFirstBlock = 1024;

// The bare handle's first block. Its first read after the open only reports the output format,
// with no audio: the block comes from the reads after it.
std::size_t readBareBlock(mpg123_handle* handle, std::vector<float>& block) {
    auto* out = reinterpret_cast<unsigned char*>(block.data());
    const std::size_t wanted = block.size() * sizeof(float);
    std::size_t filled = 0;
    while (filled < wanted) {
        size_t done = 0;
        const int result = mpg123_read(handle, out + filled, wanted - filled, &done);
        filled += done;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    return filled / (2 * sizeof(float));
}

void BM_OpenSeekLongMp3(benchmark::State& state) {
    const auto& path = mediaPath(Media::Mp3Long);
    std::vector<float> block(2 * kFirstBlock);
    std::size_t frames = 0;
    for (auto _ : state) {
        auto opened = mm::decode::Mpg123Decoder::open(path);
        benchmark::DoNotOptimize(opened.decoder->seek(480LL * 44100));
        frames = opened.decoder->read(block.data(), kFirstBlock);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_BareOpenSeekLongMp3(benchmark::State& state) {
    const auto& path = mediaPath(Media::Mp3Long);
    std::vector<float> block(2 * kFirstBlock);
    std::size_t frames = 0;
    for (auto _ : state) {
        mpg123_handle* handle = openBareMpg123(path);
        benchmark::DoNotOptimize(mpg123_seek(handle, 480L * 44100, SEEK_SET));
        frames = readBareBlock(handle, block);
        benchmark::DoNotOptimize(block.data());
        closeBareMpg123(handle);
    }
    state.counters["frames"] = static_cast<double>(frames);
}

// The bare handle counting every frame first, as the decoder did for every MP3 before it took the
// length from a matching header: what the header saves.
void BM_BareCountOpenSeekLongMp3(benchmark::State& state) {
    const auto& path = mediaPath(Media::Mp3Long);
    std::vector<float> block(2 * kFirstBlock);
    std::size_t frames = 0;
    for (auto _ : state) {
        mpg123_handle* handle = openBareMpg123(path);
        benchmark::DoNotOptimize(mpg123_scan(handle));
        benchmark::DoNotOptimize(mpg123_seek(handle, 480L * 44100, SEEK_SET));
        frames = readBareBlock(handle, block);
        benchmark::DoNotOptimize(block.data());
        closeBareMpg123(handle);
    }
    state.counters["frames"] = static_cast<double>(frames);
}

} // namespace

BENCHMARK(BM_SeekWave)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeekMp3Cbr)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeekMp3Vbr)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenSeekLongMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpenSeekLongMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCountOpenSeekLongMp3)->Unit(benchmark::kMillisecond);

} // namespace bench
