// SPDX-License-Identifier: GPL-3.0-or-later
#include "FirstPaintProbe.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <unistd.h>

namespace bench {
namespace {

long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

double processCpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

long residentKibibytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long value = 0;
            status >> value;
            return value;
        }
    return -1;
}

void printSample() {
    const char* start = std::getenv("SORVANTI_BENCH_T0");
    long long elapsed = start ? (monotonicNanoseconds() - std::atoll(start)) / 1000 : -1;
    std::printf("%lld %ld\n", elapsed, residentKibibytes());
    std::fflush(stdout);
}

class Probe : public QObject {
public:
    explicit Probe(std::function<void()> thenWaitFor) : m_thenWaitFor(std::move(thenWaitFor)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QDialog*>(watched)) {
            m_seen = true;
            // The rest of the paint pass (the controls) runs before this.
            QTimer::singleShot(0, [this] { report(); });
        }
        return false;
    }

private:
    void report() {
        printSample();
        if (m_thenWaitFor) {
            m_thenWaitFor();
            printSample();
        }
        const char* idle = std::getenv("SORVANTI_BENCH_IDLE_MS");
        const int idleMilliseconds = idle ? std::atoi(idle) : 0;
        if (idleMilliseconds <= 0)
            _exit(0);
        // With SORVANTI_BENCH_SETTLE_MS the measurement starts that much later: what the program
        // costs once the user has left it, after whatever it does for a while after the last
        // input (the caret's blinking, the sound device's closing) is over.
        const char* settle = std::getenv("SORVANTI_BENCH_SETTLE_MS");
        QTimer::singleShot(settle ? std::atoi(settle) : 0,
                           [idleMilliseconds] { measureIdle(idleMilliseconds); });
    }

    static void measureIdle(int idleMilliseconds) {
        // Sit idle in the event loop: the CPU the process uses meanwhile, and its memory at the
        // end, once whatever it loads in the background has loaded.
        const double cpuBefore = processCpuSeconds();
        const long long wallBefore = monotonicNanoseconds();
        QTimer::singleShot(idleMilliseconds, [cpuBefore, wallBefore] {
            const double wall = static_cast<double>(monotonicNanoseconds() - wallBefore) / 1e9;
            std::printf("idle %.4f %ld\n", 100.0 * (processCpuSeconds() - cpuBefore) / wall,
                        residentKibibytes());
            std::fflush(stdout);
            _exit(0);
        });
    }

    std::function<void()> m_thenWaitFor;
    bool m_seen = false;
};

} // namespace

void installFirstPaintProbe(QApplication& application, std::function<void()> thenWaitFor) {
    application.installEventFilter(new Probe(std::move(thenWaitFor)));
}

} // namespace bench
