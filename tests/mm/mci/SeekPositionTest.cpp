// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sound/SoundFixture.h"

#include <gtest/gtest.h>

using testing_support::SoundFixture;

namespace {

// Checks that a seek and the position reported after it agree to the millisecond, for WAV files at
// four sample rates and for an MP3. Each case's make function writes a three-second song through
// the fixture and returns the name that the open command uses.
struct SeekCase {
    const char* name;
    std::string (*make)(SoundFixture& sound);
};

void PrintTo(const SeekCase& seekCase, std::ostream* out) {
    *out << seekCase.name;
}

const SeekCase kSeekCases[] = {
    {"Wave44100", [](SoundFixture& sound) { return sound.toneWav("song.wav", 3.0); }},
    {"Wave22050", [](SoundFixture& sound) { return sound.toneWav("song.wav", 3.0, 22050); }},
    {"Wave48000", [](SoundFixture& sound) { return sound.toneWav("song.wav", 3.0, 48000); }},
    {"Wave11025", [](SoundFixture& sound) { return sound.toneWav("song.wav", 3.0, 11025); }},
    {"Mp3", [](SoundFixture& sound) { return sound.toneMp3("song.mp3", 3.0, true); }},
};

class SeekPosition : public testing::TestWithParam<SeekCase> {};

// `status position` after `seek to X` says X, whatever the file's rate.
TEST_P(SeekPosition, IsWhereTheSeekWent) {
    SoundFixture sound;
    auto file = GetParam().make(sound);
    ASSERT_EQ(sound.send("open " + file + " alias Song"), 0u);
    // Most of these fall between frames: at 11025 Hz, 7 ms is 77.175 frames, and frame 77 lies at
    // 6.98 ms, which would read 6 if cut to whole milliseconds. 2999 is the last whole millisecond
    // before the end.
    for (int milliseconds : {0, 1, 7, 10, 333, 1001, 1234, 2999}) {
        SCOPED_TRACE(milliseconds);
        ASSERT_EQ(sound.send("seek Song to " + std::to_string(milliseconds)), 0u);
        EXPECT_EQ(sound.status("status Song position"), std::to_string(milliseconds));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SeekPosition, testing::ValuesIn(kSeekCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
