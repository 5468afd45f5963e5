// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the minimal Qt program and the player in turn, N times each (default 21), and prints the
// time from spawn to the first painted frame and the resident memory at that moment: median, low
// and high of each, and the player's medians over the minimal program's. For the player also the
// time until its sound output is ready (it loads after the first paint) and the memory then.
//   bench_startup [RUNS]
// The platform is the environment's (QT_QPA_PLATFORM, default offscreen).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Each round spawns the minimal program and then the player with stdout on a pipe, and runOnce
// turns the text each one prints into a Run. main collects the runs in one set of vectors per
// program and prints medians and ratios once all rounds are over. The spawn time travels to the
// child in SORVANTI_BENCH_T0, and the child subtracts it from its own reading of the same clock,
// so the figures cover process start too. One start that does not report ends the benchmark with
// exit code 1.
extern char** environ;

namespace {

// Converted from the microseconds and KiB that a child prints.
struct Sample {
    double milliseconds;
    double mebibytes;
};

// What one start of a program reports: the first paint, and for the player the sound being ready.
struct Run {
    Sample painted{};
    Sample ready{};
    // True only when the output held both pairs of numbers. main checks it so that a zeroed
    // `ready` never enters the medians.
    bool hasReady = false;
    // With SORVANTI_BENCH_IDLE_MS: the CPU used while idle after that (percent of a core), and
    // the memory at its end.
    double idleCpuPercent = -1;
    // Set together with idleCpuPercent or not at all, so main tests only that one for a negative
    // value.
    double idleMebibytes = -1;
};

// CLOCK_MONOTONIC counts from the same origin in every process of the machine, which is what lets
// a child subtract a value taken here. 2 s and 5 ns become 2000000005.
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Blocks until the child has closed its stdout and exited; there is no timeout. On false `run` is
// left as it was, because nothing is stored before the first two numbers have been read.
bool runOnce(const char* program, Run& run) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    // Taken before the environment is copied, so that small cost counts as part of the start.
    std::string start = "SORVANTI_BENCH_T0=" + std::to_string(monotonicNanoseconds());
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    // The vector holds a pointer into `start`, which therefore has to stay alive and unchanged
    // until the spawn. The null entry after it marks the end of the list for posix_spawn.
    environment.push_back(start.data());
    environment.push_back(nullptr);
    char* arguments[] = {const_cast<char*>(program), nullptr};
    pid_t child = 0;
    // posix_spawn does not search PATH, so `program` has to be a path.
    int spawned = posix_spawn(&child, program, &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end open, the read loop below would never see the end of the
    // output.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return false;
    }
    std::string output;
    char buffer[128];
    // Collects short reads until end of file (0) or an error (-1). Reading comes before waitpid,
    // so a child cannot hang on a full pipe while it is being waited for.
    for (ssize_t length; (length = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(length));
    close(pipeEnds[0]);
    int status = 0;
    // Reaps the child. Its exit status is not looked at: the printed numbers decide whether the
    // run counts.
    waitpid(child, &status, 0);
    long long micros[2] = {};
    long kib[2] = {};
    // Whitespace in the format also matches the newline between the two samples. "412000 61440"
    // alone gives 2 fields, a second line of numbers gives 4, and an "idle" line stops the scan at
    // its first letter.
    int fields =
        std::sscanf(output.c_str(), "%lld %ld %lld %ld", &micros[0], &kib[0], &micros[1], &kib[1]);
    if (fields < 2)
        return false;
    auto sample = [&](int index) {
        // 412000 µs and 61440 KiB become 412.0 ms and 60.0 MiB.
        return Sample{static_cast<double>(micros[index]) / 1000.0,
                      static_cast<double>(kib[index]) / 1024.0};
    };
    run.painted = sample(0);
    run.hasReady = fields == 4;
    if (run.hasReady)
        run.ready = sample(1);
    // Found by its word, since it follows one sample line or two.
    if (auto idle = output.find("idle "); idle != std::string::npos) {
        double percent = 0;
        long idleKib = 0;
        if (std::sscanf(output.c_str() + idle, "idle %lf %ld", &percent, &idleKib) == 2) {
            run.idleCpuPercent = percent;
            run.idleMebibytes = static_cast<double>(idleKib) / 1024.0;
        }
    }
    return true;
}

// Takes a copy, so the caller's order survives the sort. An even count yields the upper of the two
// middle values: {1, 2, 3, 4} gives 3. `values` must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Needs at least one sample, for the median as well as for the dereferenced minimum and maximum.
void printRow(const char* name, const std::vector<Sample>& samples) {
    std::vector<double> times, memory;
    for (const auto& sample : samples) {
        times.push_back(sample.milliseconds);
        memory.push_back(sample.mebibytes);
    }
    std::printf("| %-28s | %7.1f | %7.1f | %7.1f | %7.1f |\n", name, median(times),
                *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), median(memory));
}

double medianTime(const std::vector<Sample>& samples) {
    std::vector<double> values;
    for (const auto& sample : samples)
        values.push_back(sample.milliseconds);
    return median(values);
}

double medianMemory(const std::vector<Sample>& samples) {
    std::vector<double> values;
    for (const auto& sample : samples)
        values.push_back(sample.mebibytes);
    return median(values);
}

} // namespace

int main(int argc, char** argv) {
    // atoi turns text that is no number into 0, which the next check raises to 1, so the medians
    // have a value to work on.
    int runs = argc > 1 ? std::atoi(argv[1]) : 21;
    if (runs < 1)
        runs = 1;
    // The children get this through `environ`, and the heading printed below can rely on the
    // variable being set.
    setenv("QT_QPA_PLATFORM",
           std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    std::vector<Sample> minimal, player, playerReady;
    std::vector<double> minimalIdleCpu, minimalIdleMemory, playerIdleCpu, playerIdleMemory;
    // Alternating the two programs spreads a slow change in the machine's load over both.
    for (int run = 0; run < runs; ++run) {
        Run started;
        if (!runOnce(MINIMAL_PROGRAM, started)) {
            std::fprintf(stderr, "bench_startup: the minimal program did not report\n");
            return 1;
        }
        minimal.push_back(started.painted);
        if (started.idleCpuPercent >= 0) {
            minimalIdleCpu.push_back(started.idleCpuPercent);
            minimalIdleMemory.push_back(started.idleMebibytes);
        }
        // runOnce leaves the idle fields alone when there is no idle line, so the minimal
        // program's values must be cleared first.
        started = Run{};
        if (!runOnce(SORVANTI_PROGRAM, started)) {
            std::fprintf(stderr, "bench_startup: the player did not report\n");
            return 1;
        }
        player.push_back(started.painted);
        if (started.hasReady)
            playerReady.push_back(started.ready);
        if (started.idleCpuPercent >= 0) {
            playerIdleCpu.push_back(started.idleCpuPercent);
            playerIdleMemory.push_back(started.idleMebibytes);
        }
    }
    std::printf("platform %s, %d runs each, alternating\n\n", std::getenv("QT_QPA_PLATFORM"), runs);
    std::printf("| %-28s | %7s | %7s | %7s | %7s |\n", "program", "ms med", "ms low", "ms high",
                "MiB med");
    std::printf("|------------------------------|---------|---------|---------|---------|\n");
    printRow("minimal Qt 6 QDialog", minimal);
    printRow("sorvanti", player);
    if (!playerReady.empty())
        printRow("sorvanti, sound ready", playerReady);
    std::printf(
        "\nsorvanti / minimal: first paint %.2f, resident memory %.2f (target at most 1.3)\n",
        medianTime(player) / medianTime(minimal), medianMemory(player) / medianMemory(minimal));
    // A difference of two medians, not the median of each run's own difference.
    if (!playerReady.empty())
        std::printf("sound ready %.1f ms after the first paint (median), resident memory then "
                    "%.2f times the minimal program's\n",
                    medianTime(playerReady) - medianTime(player),
                    medianMemory(playerReady) / medianMemory(minimal));
    // Idle lines are printed only when SORVANTI_BENCH_IDLE_MS is above 0, and the children inherit
    // it from here, so the getenv below finds it.
    if (!minimalIdleCpu.empty() && !playerIdleCpu.empty()) {
        const char* settle = std::getenv("SORVANTI_BENCH_SETTLE_MS");
        std::printf("\nidle for %s ms, from %s ms after the above (medians):\n\n",
                    std::getenv("SORVANTI_BENCH_IDLE_MS"), settle ? settle : "0");
        std::printf("| %-28s | %12s | %9s |\n", "program", "CPU, % core", "MiB");
        std::printf("|------------------------------|--------------|-----------|\n");
        std::printf("| %-28s | %12.3f | %9.1f |\n", "minimal Qt 6 QDialog", median(minimalIdleCpu),
                    median(minimalIdleMemory));
        std::printf("| %-28s | %12.3f | %9.1f |\n", "sorvanti", median(playerIdleCpu),
                    median(playerIdleMemory));
        std::printf("\nidle memory %.2f times the minimal program's (target at most 1.3); idle CPU "
                    "target below 0.1 %% of a core\n",
                    median(playerIdleMemory) / median(minimalIdleMemory));
    }
    return 0;
}
