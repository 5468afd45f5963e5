#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"
#include "mm/decode/SynthPool.h"
#include "support/ScopedProcessState.h"
#include "support/SoundFixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ScopedEnvironmentVariable;

// Without a SoundFont every MIDI song fails to open; the user learns why in the about box (the
// sound status) from the start, and once on stderr when the first MIDI song is tried, with the
// file that was looked for.
TEST(MissingSoundFont, NamedInTheSoundStatusAndOnceOnStderrAtTheFirstMidiOpen) {
    ScopedEnvironmentVariable font("SORVANTI_SOUNDFONT", "/nonexistent/none.sf2");
    const std::string reason = "cannot read the SoundFont /nonexistent/none.sf2 named by "
                               "SORVANTI_SOUNDFONT: No such file or directory";
    mm::setSoundFontStatus("");
    testing_support::SoundFixture sound;
    EXPECT_EQ(mm::soundFontStatus(), "MIDI: " + reason);
    sound.tuneMidi("haru.mid", 2);
    sound.tuneMidi("natsu.mid", 2);
    sound.toneWav("aki.wav", 0.25);

    testing::internal::CaptureStderr();
    EXPECT_EQ(sound.send("open haru.mid type sequencer alias First"),
              mm::MCIERR_CANNOT_LOAD_DRIVER);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "sound: " + reason + "; MIDI songs cannot play\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(sound.send("open natsu.mid type sequencer alias Second"),
              mm::MCIERR_CANNOT_LOAD_DRIVER);
    EXPECT_EQ(sound.send("open aki.wav type waveaudio alias Third"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mm::soundFontStatus(), "MIDI: " + reason);
    mm::setSoundFontStatus("");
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
