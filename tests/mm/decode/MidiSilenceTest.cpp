// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/MidiDecoder.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::TempDirectory;

constexpr int kRate = 44100;
constexpr int kChurchOrgan = 19; // held as long as its key is down, never fading by itself

// Two songs on the organ at 120 quarter notes a minute (a beat is an eighth, a quarter second): a
// note held for the first two seconds then two seconds of rest, and a second of rest then a note.
struct Songs {
    TempDirectory folder;
    std::string heldFirst = folder.file("held-first.mid");
    std::string restFirst = folder.file("rest-first.mid");
    Songs() {
        EXPECT_TRUE(mediagen::writeMidi(heldFirst, {{60, 8}, {0, 8}}, kChurchOrgan, 120));
        EXPECT_TRUE(mediagen::writeMidi(restFirst, {{0, 4}, {64, 8}}, kChurchOrgan, 120));
    }
};

std::unique_ptr<mm::decode::AudioDecoder> open(const std::string& path) {
    auto opened = mm::decode::MidiDecoder::open(path, kRate);
    EXPECT_TRUE(opened.decoder) << opened.detail;
    return std::move(opened.decoder);
}

// The loudest sample of the next `frames` frames. An odd count leaves the synthesizer part of a
// block rendered ahead.
float loudest(mm::decode::AudioDecoder& decoder, std::size_t frames) {
    std::vector<float> samples(2 * frames);
    samples.resize(2 * decoder.read(samples.data(), frames));
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

constexpr std::size_t kHalfSecond = kRate / 2 + 1;
// Well below anything the organ plays; what is left of the notes' output in the block they
// are cut in stays under it.
constexpr float kSilence = 1e-3f;

struct SilenceCase {
    const char* what;
    // Plays some of the held note, then returns the loudest sample of the half second that must
    // be silent.
    std::function<float(const Songs&)> afterTheNote;
};

void PrintTo(const SilenceCase& silenceCase, std::ostream* out) {
    *out << silenceCase.what;
}

const SilenceCase kCases[] = {
    {"ASeekPastTheNotesEnd",
     [](const Songs& songs) {
         auto decoder = open(songs.heldFirst);
         EXPECT_GT(loudest(*decoder, kHalfSecond), 10 * kSilence);
         EXPECT_EQ(decoder->seek(3 * kRate), 3 * kRate);
         return loudest(*decoder, kHalfSecond);
     }},
    {"ASeekBackToARest",
     [](const Songs& songs) {
         auto decoder = open(songs.restFirst);
         loudest(*decoder, kRate);
         EXPECT_GT(loudest(*decoder, kHalfSecond), 10 * kSilence);
         EXPECT_EQ(decoder->seek(0), 0);
         return loudest(*decoder, kHalfSecond);
     }},
    {"TheNextSongOnTheSameSynthesizer",
     [](const Songs& songs) {
         EXPECT_GT(loudest(*open(songs.heldFirst), kHalfSecond), 10 * kSilence);
         // The synthesizer went back to the pool with the note held; the next song takes it.
         return loudest(*open(songs.restFirst), kHalfSecond);
     }},
};

class MidiSilence : public testing::TestWithParam<SilenceCase> {};

// What was played before is not heard again: a note still held when the song moves elsewhere or
// ends early does not sound on, nor do the frames the synthesizer rendered ahead of it.
TEST_P(MidiSilence, NothingPlayedBeforeIsHeard) {
    if (!mm::decode::SynthPool::soundFontPath())
        GTEST_SKIP() << "no General MIDI SoundFont";
    const Songs songs;
    EXPECT_LT(GetParam().afterTheNote(songs), kSilence);
}

INSTANTIATE_TEST_SUITE_P(Moves, MidiSilence, testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.what); });

} // namespace
