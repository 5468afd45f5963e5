// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "desktop/DesktopProgram.h"
#include "dialog/app/PlayerApp.h"
#include "mm/MultimediaServices.h"
#include "mm/volume/VolumeStateFile.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "ui/Dialog.h"
#include "ui/Message.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using testing_support::ScopedEnvironmentVariable;

namespace {

constexpr std::uint32_t kStartupVolume = 0x4000'8000; // left 0x8000, right 0x4000
constexpr std::uint32_t kChangedVolume = 0x1000'1000;

// The desktop program with SDL's audio up (its dummy driver), sent `signal` once its dialog is up
// and the volume has been changed. Returns what went wrong, or nothing.
std::string runAndSignal(int signal) {
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    ScopedEnvironmentVariable platform("QT_QPA_PLATFORM", "offscreen");
    ScopedEnvironmentVariable sink("SORVANTI_AUDIO_SINK", "sdl");
    ScopedEnvironmentVariable driver("SDL_AUDIODRIVER", "dummy");
    ScopedEnvironmentVariable volume("SORVANTI_VOLUME", "software");
    ScopedEnvironmentVariable state("XDG_STATE_HOME", directory.path().string());
    if (!mediagen::writeWav(directory.file("haru.wav"), mediagen::sweep(0.5, 44100, 300, 600),
                            44100))
        return "cannot write the song";
    directory.write("uta.uta", testing_support::record(1, "haru.wav", 1));
    const auto stateFile = directory.path() / "sorvanti" / "volume";
    std::filesystem::create_directories(stateFile.parent_path());
    std::string error;
    if (!mm::volume::writeVolumeState(stateFile, kStartupVolume, error))
        return error;

    bool raised = false;
    bool timedOut = false;
    desktop::RunOptions options;
    options.applicationReady = [&](QApplication& application) {
        auto* poll = new QTimer(&application);
        const auto started = std::chrono::steady_clock::now();
        QObject::connect(poll, &QTimer::timeout, [&, started] {
            const auto waited = std::chrono::steady_clock::now() - started;
            if (!raised && theApp.m_pMainWnd && waited > std::chrono::milliseconds(500)) {
                // The sound module starts after the first paint; by now it is up.
                mm::waveOutSetVolume(0, kChangedVolume);
                raised = true;
                std::raise(signal);
            } else if (waited > std::chrono::seconds(20) && theApp.m_pMainWnd && !timedOut) {
                timedOut = true; // the signal did nothing: end the test rather than hang
                theApp.m_pMainWnd->postMessage({ui::WM_CLOSE});
            }
        });
        poll->start(50);
    };
    char name[] = "sorvanti";
    char* argv[] = {name, nullptr};
    if (int code = desktop::runDesktopProgram(1, argv, options); code != 0)
        return "the program ended with " + std::to_string(code);
    if (!raised)
        return "the dialog never came up";
    if (timedOut)
        return "the signal did not close the dialog";
    std::uint32_t packed = 0;
    if (mm::volume::readVolumeState(stateFile, packed) != mm::volume::StateRead::Read)
        return "no volume state";
    if (packed != kStartupVolume)
        return "the volume was left at " + std::to_string(packed);
    return {};
}

class QuitSignal : public testing::TestWithParam<int> {};

// The signal closes the dialog as the close box does, so the program ends normally and gives back
// the volume it started with, though the volume was changed while it ran. Each run has a process
// of its own: a signal that is not handled ends that process, not the tests.
TEST_P(QuitSignal, ClosesTheDialogAndRestoresTheStartupVolume) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            auto problem = runAndSignal(signal);
            std::fprintf(stderr, "%s\n", problem.empty() ? "closed" : problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "closed");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& testCase) {
                             switch (testCase.param) {
                             case SIGTERM:
                                 return "Term";
                             case SIGINT:
                                 return "Interrupt";
                             default:
                                 return "HangUp";
                             }
                         });

} // namespace
