// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "support/AccessibilityDesktop.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using testing_support::AccessibilityDesktop;
using testing_support::BackgroundProcess;
using testing_support::TempDirectory;

constexpr const char* kPython = "/usr/bin/python3";

// The real program on an X display with the accessibility bus, looked at by a script as a screen
// reader looks at it (tests/desktop/check-accessibility says what it checks): the sliders' names,
// ranges and values, the edits' names, which value changes are told, and a seek made by setting
// the seek slider's value, seen in the songs the program plays afterwards.
TEST(DesktopAccessibility, AScreenReaderFindsNamedSlidersAndEditsAndSeeksThroughTheSlider) {
    ASSERT_EQ(::access(kPython, X_OK), 0) << kPython << " is missing (Debian package python3)";
    AccessibilityDesktop desktop;
    ASSERT_TRUE(desktop.ready());

    TempDirectory songs;
    TempDirectory state;
    constexpr int kRate = 8000;
    std::string list;
    int number = 0;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        ASSERT_TRUE(
            mediagen::writeWav(songs.file(name), mediagen::sweep(20.0, kRate, 300, 600), kRate));
        list += testing_support::record(++number, name, 20);
    }
    auto listFile = songs.write("list.uta", list);

    auto environment = desktop.environment();
    environment.insert(environment.end(),
                       {"QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                        "SORVANTI_AUDIO_SINK=silent", "SORVANTI_VOLUME=software",
                        "XDG_STATE_HOME=" + state.path().string()});
    BackgroundProcess program({SORVANTI_PROGRAM, listFile}, environment);
    ASSERT_TRUE(program.running());

    BackgroundProcess check({kPython, SORVANTI_SOURCE_DIR "/tests/desktop/check-accessibility",
                             std::to_string(program.pid()), songs.path().string()},
                            desktop.environment());
    std::string said;
    while (auto line = check.readLine(30s))
        said += *line + "\n";
    int status = check.stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_TRUE(program.running()) << "the program ended during the check\n" << said;
}

} // namespace
