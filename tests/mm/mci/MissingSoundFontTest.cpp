// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"
#include "mm/decode/SynthPool.h"
#include "support/ScopedProcessState.h"
#include "support/sound/SoundFixture.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using testing_support::ScopedEnvironmentVariable;

const std::string kReason = "cannot read the SoundFont /nonexistent/none.sf2 named by "
                            "SORVANTI_SOUNDFONT: No such file or directory";

// Two MIDI songs and a WAV opened without a SoundFont; what went otherwise than it should, or
// nothing.
std::string openWithoutSoundFont() {
    ScopedEnvironmentVariable font("SORVANTI_SOUNDFONT", "/nonexistent/none.sf2");
    mm::setSoundFontStatus("");
    testing_support::SoundFixture sound;
    if (mm::soundFontStatus() != "MIDI: " + kReason)
        return "the sound status before any MIDI song: " + mm::soundFontStatus();
    sound.tuneMidi("haru.mid", 2);
    sound.tuneMidi("natsu.mid", 2);
    sound.toneWav("aki.wav", 0.25);

    testing::internal::CaptureStderr();
    auto first = sound.send("open haru.mid type sequencer alias First");
    auto said = testing::internal::GetCapturedStderr();
    if (first != mm::MCIERR_CANNOT_LOAD_DRIVER)
        return "the first MIDI song opened: " + std::to_string(first);
    if (said != "sound: " + kReason + "; MIDI songs cannot play\n")
        return "at the first MIDI song, stderr said: " + said;

    testing::internal::CaptureStderr();
    auto second = sound.send("open natsu.mid type sequencer alias Second");
    auto wave = sound.send("open aki.wav type waveaudio alias Third");
    said = testing::internal::GetCapturedStderr();
    if (second != mm::MCIERR_CANNOT_LOAD_DRIVER || wave != 0)
        return "the second MIDI song or the WAV: " + std::to_string(second) + ", " +
               std::to_string(wave);
    if (!said.empty())
        return "said again: " + said;
    if (mm::soundFontStatus() != "MIDI: " + kReason)
        return "the sound status afterwards: " + mm::soundFontStatus();
    return {};
}

// Without a SoundFont every MIDI song fails to open; the user learns why in the about box (the
// sound status) from the start, and once on stderr when the first MIDI song is tried, with the
// file that was looked for. The SoundFont's synthesizers are kept for the whole process, so the
// run has a process of its own, where no other test has loaded one.
TEST(MissingSoundFont, NamedInTheSoundStatusAndOnceOnStderrAtTheFirstMidiOpen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto problem = openWithoutSoundFont();
            std::fprintf(stderr, "%s\n", problem.empty() ? "told once" : problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "told once");
}

// With the SoundFont in place nothing is said.
TEST(MissingSoundFont, NothingIsSaidWhenTheSoundFontIsThere) {
    mm::setSoundFontStatus("");
    testing_support::SoundFixture sound;
    if (!mm::decode::SynthPool::soundFontPath())
        FAIL() << "no General MIDI SoundFont: install the package timgm6mb-soundfont";
    sound.tuneMidi("haru.mid", 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(sound.send("open haru.mid type sequencer alias First"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mm::soundFontStatus(), "");
}

} // namespace
