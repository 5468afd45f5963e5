// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DesktopServices.h"

#include "MediaGenerator.h"
#include "res/Resources.h"
#include "support/ScopedProcessState.h"
#include "support/SongListText.h"
#include "support/TempDirectory.h"
#include "support/qt/QtHarness.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace qt_testing;
using testing_support::ScopedEnvironmentVariable;

// The player on the desktop program's own services: the sound module loads in the background,
// and a song started before it is ready plays once it is, with its completion coming back from
// the module's engine (device 1; PLAY's own completion names device 0).
TEST(DesktopServices, ThePlayerPlaysAListThroughTheSoundModule) {
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    ScopedEnvironmentVariable sink("SORVANTI_AUDIO_SINK", "fast");
    ScopedEnvironmentVariable volume("SORVANTI_VOLUME", "software");
    ScopedEnvironmentVariable state("XDG_STATE_HOME", directory.path().string());
    for (const char* name : {"haru.wav", "natsu.wav"})
        ASSERT_TRUE(
            mediagen::writeWav(directory.file(name), mediagen::sweep(0.2, 44100, 300, 600), 44100));
    directory.write("uta.uta", testing_support::record(1, "haru.wav", 1) +
                                   testing_support::record(2, "natsu.wav", 1));

    QtHarness harness;
    auto services = desktop::installDesktopServices(harness.windows());
    services->startSound();
    bool completed = false;
    harness.runPlayer({
        [](QtHarness::Host& host, ObservedPlayer&) {
            qobject_cast<QPushButton*>(host.controlWidget(res::IDC_DEFAULT_LIST))->click();
            qobject_cast<QPushButton*>(host.controlWidget(res::IDC_PLAY))->click();
        },
        [&](QtHarness::Host& host, ObservedPlayer&) {
            completed = waitUntil([&] { return host.text(res::IDC_NOTIFICATION) == "1"; });
        },
    });
    EXPECT_FALSE(harness.timedOut);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_TRUE(harness.mci.calls().empty()); // the desktop's services, not the harness's
}
