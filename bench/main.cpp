// SPDX-License-Identifier: GPL-3.0-or-later
// sorvanti-bench: the audio engine's targets, measured beside the bare libraries in one run.
// The SoundFont's first load in the process is measured here, before any benchmark loads it.

#include "mm/decode/SynthPool.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <iostream>

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    std::string error;
    // Every program: the whole SoundFont, the most a list's songs can ask for.
    const auto all = mm::decode::Programs().set();
    auto begin = Clock::now();
    auto first = mm::decode::SynthPool::instance().acquire(44100, all, error);
    auto firstLoad = Clock::now() - begin;
    begin = Clock::now();
    auto second = mm::decode::SynthPool::instance().acquire(44100, all, error);
    auto secondLoad = Clock::now() - begin;
    begin = Clock::now();
    second.reset();
    auto again = mm::decode::SynthPool::instance().acquire(44100, all, error);
    auto reuse = Clock::now() - begin;
    auto ms = [](auto duration) {
        return std::chrono::duration<double, std::milli>(duration).count();
    };
    std::cout << "SoundFont first load in the process: " << ms(firstLoad)
              << " ms; another synthesizer: " << ms(secondLoad)
              << " ms; a kept one from the pool: " << ms(reuse) << " ms"
              << (first ? "" : " (" + error + ")") << "\n";
    first.reset();
    again.reset();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
