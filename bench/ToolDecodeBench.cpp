// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line decoders on the same media as the bare loops and the engine (DecodeBench.cpp):
// mpg123 and ffmpeg for MP3, ffmpeg for WAV, fluidsynth's file renderer for MIDI, each decoding
// to 32-bit float stereo at 44.1 kHz thrown away. The time reported is the child process's CPU
// time (user and system, from wait4), its start-up and exit included; the same tool on a 0.4 s
// song shows how much of that is fixed.

#include "BenchMedia.h"
#include "mm/decode/SynthPool.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {
namespace {

struct Tool {
    const char* program; // looked up on PATH
    const char* package; // the Debian package that has it
};

constexpr Tool kMpg123{"mpg123", "mpg123"};
constexpr Tool kFfmpeg{"ffmpeg", "ffmpeg"};
constexpr Tool kFluidsynth{"fluidsynth", "fluidsynth"};

// Runs the command with its output and errors to /dev/null and returns its CPU seconds, or a
// negative number when it could not be started or failed.
double childCpuSeconds(const std::vector<std::string>& command) {
    std::vector<char*> arguments;
    for (const auto& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned =
        posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Each iteration runs the command once; the iteration's time is the child's CPU time.
void runTool(benchmark::State& state, const Tool& tool, const std::vector<std::string>& command,
             double audioSeconds) {
    for (auto _ : state) {
        const double used = childCpuSeconds(command);
        if (used < 0) {
            state.SkipWithError((std::string(tool.program) + " failed or is missing (install the " +
                                 tool.package + " package)")
                                    .c_str());
            return;
        }
        state.SetIterationTime(used);
    }
    // items = seconds of audio, as for the bare loops (the short songs have none to count).
    if (audioSeconds >= 1)
        state.SetItemsProcessed(
            static_cast<std::int64_t>(static_cast<double>(state.iterations()) * audioSeconds));
}

std::vector<std::string> mpg123Command(Media media) {
    return {kMpg123.program, "-q", "-e", "f32", "-r", "44100", "-s", mediaPath(media)};
}

std::vector<std::string> ffmpegCommand(Media media) {
    return {kFfmpeg.program, "-nostdin", "-v",  "error", "-i", mediaPath(media), "-f", "f32le",
            "-ar",           "44100",    "-ac", "2",     "-"};
}

std::vector<std::string> fluidsynthCommand(Media media) {
    return {kFluidsynth.program,
            "-n",
            "-i",
            "-q",
            "-g",
            "0.5",
            "-r",
            "44100",
            "-T",
            "raw",
            "-O",
            "float",
            "-F",
            "/dev/stdout",
            mm::decode::SynthPool::soundFontPath().value_or(""),
            mediaPath(media)};
}

void BM_ToolMpg123Mp3(benchmark::State& state) {
    runTool(state, kMpg123, mpg123Command(Media::Mp3Vbr60), 60);
}
void BM_ToolFfmpegMp3(benchmark::State& state) {
    runTool(state, kFfmpeg, ffmpegCommand(Media::Mp3Vbr60), 60);
}
void BM_ToolFfmpegWave(benchmark::State& state) {
    runTool(state, kFfmpeg, ffmpegCommand(Media::Wave60), 60);
}
void BM_ToolFluidsynthMidi(benchmark::State& state) {
    runTool(state, kFluidsynth, fluidsynthCommand(Media::Midi60), 60);
}

// The fixed cost: the same commands on a 0.4 s song.
void BM_ToolMpg123ShortMp3(benchmark::State& state) {
    runTool(state, kMpg123, mpg123Command(Media::Mp3Short), 0.4);
}
void BM_ToolFfmpegShortMp3(benchmark::State& state) {
    runTool(state, kFfmpeg, ffmpegCommand(Media::Mp3Short), 0.4);
}
void BM_ToolFfmpegShortWave(benchmark::State& state) {
    runTool(state, kFfmpeg, ffmpegCommand(Media::WaveShort), 0.4);
}
void BM_ToolFluidsynthShortMidi(benchmark::State& state) {
    runTool(state, kFluidsynth, fluidsynthCommand(Media::MidiShort), 0.4);
}

} // namespace

BENCHMARK(BM_ToolFfmpegWave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolFfmpegShortWave)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolMpg123Mp3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolMpg123ShortMp3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolFfmpegMp3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolFfmpegShortMp3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolFluidsynthMidi)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolFluidsynthShortMidi)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace bench
