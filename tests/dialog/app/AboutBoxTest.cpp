// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialog/app/AboutDialog.h"
#include "dialog/app/PlayerApp.h"
#include "mm/SoundStatus.h"
#include "os/FileNameResolution.h"
#include "res/Resources.h"
#include "support/TempDirectory.h"
#include "support/headless/DialogHarness.h"
#include "ui/headless/StepRunner.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testing_support::DialogHarness;
using testing_support::Host;

// Covers the About box from two sides: how the running player opens it from the system menu, and
// how its template gets its text and height. The menu tests recognise the box by this one line in
// the harness log. The template tests build CAboutDialog directly and read its controls, where
// index 1 is the version and index 2 the status line. That text comes from status strings and
// folder places that outlive a test, so a test that sets them also clears them again.
const char* const kAboutShown = "dialog 100 \"Sorvantiのﾊﾞｰｼﾞｮﾝ情報\" ok";

TEST(SystemMenu, AboutEntryStandsLastBelowASeparator) {
    DialogHarness harness;
    harness.runPlayer({[](Host& host, CPlayerDialog&) {
        const auto& menu = host.systemMenu();
        ASSERT_EQ(menu.size(), 2u);
        // Command id 0 marks the separator; the entry itself has id 16.
        EXPECT_EQ(menu[0].commandId, 0u);
        EXPECT_EQ(menu[1].commandId, 16u);
        EXPECT_EQ(menu[1].text, "Sorvanti のﾊﾞｰｼﾞｮﾝ情報(&A)...");
    }});
}

// The low four bits of a system command do not count, as is usual on Windows: 31 with them cleared
// is 16 and opens the box, while 32 stays 32 and does not.
TEST(SystemMenu, CommandsSixteenToThirtyOneOpenTheAboutBox) {
    // Runs one block of sixteen below the matching range and one above it. A fresh harness for
    // each command keeps the log count from adding up.
    for (unsigned command = 0; command < 48; ++command) {
        DialogHarness harness;
        harness.runPlayer({[command](Host& host, CPlayerDialog&) { host.sysCommand(command); }});
        bool opens = command >= 16 && command <= 31;
        EXPECT_EQ(harness.log.count(kAboutShown), opens ? 1u : 0u) << "command " << command;
    }
}

TEST(SystemMenu, TheAboutBoxChangesNothingInThePlayer) {
    DialogHarness harness;
    harness.runPlayer({[&](Host& host, CPlayerDialog& dialog) {
        dialog.m_nElapsedSec = 7;
        host.setText(res::IDC_STATUS, "kept");
        // Timer 1 is started by hand so that the check below can tell whether opening the box
        // stopped it or changed its period.
        host.loop().startTimer(1, 950);
        host.sysCommand(16);
        EXPECT_FALSE(host.hasEnded());
        EXPECT_EQ(dialog.m_nElapsedSec, 7);
        EXPECT_EQ(host.text(res::IDC_STATUS), "kept");
        EXPECT_EQ(host.timerPeriod(1), 950);
        // Proves that the box did open; without this the checks above would also pass if the
        // command had been ignored.
        EXPECT_TRUE(harness.log.contains(kAboutShown));
    }});
}

TEST(Application, InitInstanceRunsThePlayerOnceAndReturnsFalse) {
    DialogHarness harness;
    // The script has to be in place before InitInstance is called, because that call returns only
    // once the dialog has ended.
    ui::headless::ScriptedSteps script(harness.windows, [](Host& host) {
        host.press(ui::headless::Key::Escape);
        return true;
    });
    // By MFC convention a false result keeps the main message loop from starting, which suits a
    // program that is finished when its dialog closes.
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    // Stop comes before close, and both follow the end of the dialog. The double blank after
    // "stop" is part of the command being compared.
    EXPECT_EQ(harness.eventsAfterEnd(), (std::vector<std::string>{R"(mci "stop  WaveFile" -> 0)",
                                                                  R"(mci "close WaveFile" -> 0)"}));
}

} // namespace

namespace {

TEST(AboutBox, SecondLineTellsWhichOutputPlaysTheSound) {
    mm::setSoundStatus("silent: no usable sound device");
    CAboutDialog about;
    ASSERT_EQ(about.dialogTemplate().controls.size(), 4u);
    EXPECT_EQ(about.dialogTemplate().controls[1].text, "Sorvanti Version 1.0");
    EXPECT_EQ(about.dialogTemplate().controls[2].text, "silent: no usable sound device");
    EXPECT_EQ(about.dialogTemplate().caption, "Sorvantiのﾊﾞｰｼﾞｮﾝ情報");
    mm::setSoundStatus("");
    CAboutDialog beforeAnySound;
    EXPECT_EQ(beforeAnySound.dialogTemplate().controls[2].text, "Linux 版 (C) 2026 Sorvanti");
    // Each about box holds its own template: the first still shows what it was built with.
    EXPECT_EQ(about.dialogTemplate().controls[2].text, "silent: no usable sound device");
}

TEST(AboutBox, SecondLineShowsTheWholeSoundStatusWrappedAndTheBoxGrowsForIt) {
    mm::setSoundStatus("no sound: no sound module: /usr/lib/x86_64-linux-gnu/sorvanti/"
                       "sorvanti-sound.so does not exist");
    mm::setVolumeStatus("volume: this program's own stream (ALSA's default device is a sound "
                        "server)");
    mm::setSoundFontStatus("MIDI: no General MIDI SoundFont found (looked for "
                           "/usr/share/sounds/sf2/default-GM.sf2)");
    // Both the report and the box must be taken before the statuses are cleared below.
    const std::string expected = mm::soundReport();
    CAboutDialog about;
    mm::setSoundStatus("");
    mm::setVolumeStatus("");
    mm::setSoundFontStatus("");
    const auto& shown = about.dialogTemplate();
    const auto& line = shown.controls[2];
    std::string text(line.text);
    // Everything is there, in order: the lines give the parts back but for the blanks at the
    // breaks.
    auto withoutBlanks = [](std::string_view from) {
        std::string kept;
        for (char c : from)
            if (c != ' ' && c != '\n')
                kept += c;
        return kept;
    };
    // Wrapping may swap a blank for a line break, so both sides are compared without either; a
    // lost, doubled or reordered character still shows.
    EXPECT_EQ(withoutBlanks(text), withoutBlanks(expected)) << text;
    auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    // At least four lines, so the height checks below deal with a box that really had to grow.
    ASSERT_GT(lines, 3);
    // The line is as tall as its lines; the box keeps its margin below it.
    EXPECT_EQ(line.height, lines * 8 + (lines - 1));
    EXPECT_EQ(shown.height, line.y + line.height + 22);
    // The rest of the layout stays: width, version, icon, OK button.
    EXPECT_EQ(shown.width, 235);
    // Control 2 is left out, as it is the one that grows.
    for (std::size_t control : {0u, 1u, 3u}) {
        EXPECT_EQ(shown.controls[control].y, res::aboutBoxTemplate().controls[control].y);
        EXPECT_EQ(shown.controls[control].height, res::aboutBoxTemplate().controls[control].height);
    }
    EXPECT_EQ(line.width, 119);
}

TEST(AboutBox, AShortStatusKeepsTheTemplatesSize) {
    mm::setSoundStatus("SDL audio (pulseaudio)");
    CAboutDialog about;
    mm::setSoundStatus("");
    EXPECT_EQ(about.dialogTemplate().controls[2].text, "SDL audio (pulseaudio)");
    EXPECT_EQ(about.dialogTemplate().controls[2].height, 8);
    EXPECT_EQ(about.dialogTemplate().height, 55);
}

// The order is sound, volume, MIDI, whatever order they were set in. An empty part leaves no
// separator behind, and the test counts on the other two being empty when it starts.
TEST(SoundReport, PartsThatAreSetJoinedInOrder) {
    mm::setVolumeStatus("volume: ALSA mixer Master");
    EXPECT_EQ(mm::soundReport(), "volume: ALSA mixer Master");
    mm::setSoundStatus("SDL audio (alsa)");
    mm::setSoundFontStatus("MIDI: no SoundFont");
    EXPECT_EQ(mm::soundReport(), "SDL audio (alsa); volume: ALSA mixer Master; MIDI: no SoundFont");
    mm::setSoundStatus("");
    mm::setVolumeStatus("");
    mm::setSoundFontStatus("");
    EXPECT_EQ(mm::soundReport(), "");
}

TEST(AboutBox, ListsTheDriveMapInUseALineForEachDrive) {
    testing_support::TempDirectory folder;
    const std::string config = folder.path().string();
    std::filesystem::create_directory(folder.path() / "sorvanti");
    // The file holds a comment, a drive letter, a network share and a line that is no mapping.
    // Once the C++ escapes are resolved, the share reads \\nas\music.
    folder.write("sorvanti/drives", "# mine\nC: /media/me/Windows\n\\\\nas\\music "
                                    "/mnt/nas-music/with/a/rather/long/folder/name\nnonsense\n");
    os::WindowsPlaces places;
    places.configHome = config;
    os::setPlacesForTesting(places);
    mm::setSoundStatus("SDL audio (pulseaudio)");
    // Both boxes are built while the test places are in force, one with a sound status and one
    // without; the real places come back only afterwards.
    CAboutDialog about;
    mm::setSoundStatus("");
    CAboutDialog withoutSound;
    os::setPlacesForTesting(std::nullopt);
    std::string text(about.dialogTemplate().controls[2].text);
    auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    EXPECT_TRUE(text.starts_with("SDL audio (pulseaudio)\ndrive map ")) << text;
    EXPECT_NE(text.find("\nC: /media/me/Windows\n\\\\nas\\music "), std::string::npos) << text;
    EXPECT_EQ(text.find("nonsense"), std::string::npos) << text;
    // One line for the status, one for the map's heading, one for C: and at least two for the
    // share.
    EXPECT_GE(lines, 5) << text; // the long folder wraps
    EXPECT_EQ(about.dialogTemplate().controls[2].height, lines * 8 + (lines - 1));
    // Before there is a sound status, the copyright stays above the map.
    std::string first(withoutSound.dialogTemplate().controls[2].text);
    EXPECT_TRUE(first.starts_with("Linux 版 (C) 2026 Sorvanti\ndrive map ")) << first;
}

} // namespace
