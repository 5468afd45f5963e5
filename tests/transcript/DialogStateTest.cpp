// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcript/DialogState.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using transcript::ControlState;
using transcript::renderDialogState;
using ui::ControlKind;

// These rows go into the list box of the first test, which checks how a snapshot of the dialog is
// written out as text lines. The second row holds two bytes that are not UTF-8, so they must come
// out as \x89\xCC.
const std::vector<std::string> kLines = {"1 haru.wav 215", "2 \x89\xCC.wav 5"};

TEST(DialogState, WritesEachControlInIdOrderThenTheTimerAndTheFields) {
    // The controls are given from the highest id to the lowest, so the ascending output shows that
    // the renderer sorts them itself.
    std::vector<ControlState> controls = {
        {1012, ControlKind::Trackbar, "Slider1", true, {1, 395, 17}, -1, {}},
        {1009, ControlKind::ListBox, "", false, {}, 1, kLines},
        {1002, ControlKind::Edit, "say \"hi\" \\ \xFF", true, {}, -1, {}},
        {1001, ControlKind::DefaultButton, "&PLAY", false, {}, -1, {}},
        {1000, ControlKind::Button, "PAUSE", true, {}, -1, {}},
    };
    auto lines = renderDialogState(controls, std::nullopt, {12, 395, 2, 1, 3000});
    // In the raw strings \xFF is four characters, the escape and not the byte. The trackbar's text
    // "Slider1" does not appear, and sel=1 is the second row because lines count from 0.
    const std::vector<std::string> expected = {
        R"(control 1000 button "PAUSE" enabled)",
        R"(control 1001 button "&PLAY" disabled)",
        R"(control 1002 edit "say \"hi\" \\ \xFF" enabled)",
        "control 1009 listbox disabled sel=1 count=2",
        R"(  line 0 "1 haru.wav 215")",
        R"(  line 1 "2 \x89\xCC.wav 5")",
        "control 1012 trackbar enabled range=1..395 pos=17",
        "timer 1 off",
        "fields elapsed=12 total=395 next=2 paused=1 startms=3000",
    };
    EXPECT_EQ(lines, expected);
}

TEST(DialogState, ARunningTimerShowsItsPeriod) {
    auto lines = renderDialogState({}, 950, {0, 0, 1, 0, 0});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "timer 1 on 950", "fields elapsed=0 total=0 next=1 paused=0 startms=0"}));
}

} // namespace
