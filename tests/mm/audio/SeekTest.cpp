// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/Mpg123Decoder.h"
#include "support/sound/DecodedSamples.h"
#include "support/sound/SoundFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using testing_support::SoundFixture;

namespace {

constexpr std::size_t kSecond = SoundFixture::kRate;

// A seek to N milliseconds starts the output exactly at the first frame at or after N ms: the
// WAV's frames carry their own index.
TEST(Seek, WaveStartsAtTheExactFrame) {
    SoundFixture sound;
    sound.indexWav("index.wav", 3.0);
    ASSERT_EQ(sound.send("open index.wav type waveaudio alias WaveFile"), 0u);
    for (std::int64_t milliseconds : {0, 1, 7, 333, 1000, 1234, 2999}) {
        SCOPED_TRACE(milliseconds);
        sound.sink->clearCaptured();
        ASSERT_EQ(sound.send("seek WaveFile to " + std::to_string(milliseconds)), 0u);
        ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
        sound.advance(64); // returns early at the end of the song
        auto indices = sound.capturedIndices();
        const std::int64_t start = (milliseconds * SoundFixture::kRate + 999) / 1000;
        ASSERT_EQ(indices.size(), std::min<std::size_t>(64, 3 * kSecond - start));
        for (std::size_t at = 0; at < indices.size(); ++at)
            ASSERT_EQ(indices[at], start + static_cast<std::int64_t>(at));
        ASSERT_EQ(sound.send("stop  WaveFile"), 0u);
    }
}

// The MP3 decoded from its start is the reference; after a seek the output must be that
// reference from the first frame at or after N ms on, and fit there better than one frame early or
// late.
std::vector<float> decodeWhole(const std::string& path) {
    auto opened = mm::decode::Mpg123Decoder::open(path);
    EXPECT_TRUE(opened.decoder) << opened.detail;
    if (!opened.decoder)
        return {};
    return testing_support::remainingSamples(*opened.decoder);
}

double distance(const std::vector<float>& output, const std::vector<float>& reference,
                std::int64_t start, std::size_t frames) {
    double sum = 0;
    for (std::size_t index = 0; index < 2 * frames; ++index) {
        double difference = output[index] - reference[static_cast<std::size_t>(2 * start) + index];
        sum += difference * difference;
    }
    return sum;
}

class Mp3Seek : public testing::TestWithParam<bool> {};

TEST_P(Mp3Seek, StartsAtTheExactFrame) {
    SoundFixture sound;
    sound.toneMp3("song.mp3", 4.0, GetParam());
    auto reference = decodeWhole(sound.folder.file("song.mp3"));
    // Gapless: exactly as long as what was encoded.
    ASSERT_EQ(reference.size(), 2 * 4 * kSecond);
    ASSERT_EQ(sound.send("open song.mp3 type mpegvideo alias WaveFile"), 0u);
    EXPECT_EQ(sound.status("status WaveFile length"), "4000");
    constexpr std::size_t kCompared = 2048;
    for (std::int64_t milliseconds : {0, 5, 26, 1000, 2345, 3900}) {
        SCOPED_TRACE(milliseconds);
        sound.sink->clearCaptured();
        ASSERT_EQ(sound.send("seek WaveFile to " + std::to_string(milliseconds)), 0u);
        ASSERT_EQ(sound.send("play WaveFile"), 0u);
        sound.advance(kCompared);
        const auto& output = sound.sink->captured();
        ASSERT_EQ(output.size(), 2 * kCompared);
        std::int64_t start = (milliseconds * SoundFixture::kRate + 999) / 1000;
        double exact = distance(output, reference, start, kCompared);
        EXPECT_LT(exact, 1e-6);
        for (std::int64_t shift : {-1, 1}) {
            if (start + shift >= 0) {
                EXPECT_GT(distance(output, reference, start + shift, kCompared),
                          100 * exact + 1e-6);
            }
        }
        ASSERT_EQ(sound.send("stop  WaveFile"), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Bitrates, Mp3Seek, testing::Values(false, true), [](const auto& testCase) {
    return testCase.param ? "Variable" : "Constant";
});

// Pause halts at a frame and resume goes on from the very next one: nothing lost, nothing twice.
TEST(Pause, ResumesAtTheExactFrame) {
    SoundFixture sound;
    sound.indexWav("index.wav", 2.0);
    ASSERT_EQ(sound.send("open index.wav type waveaudio alias WaveFile"), 0u);
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    sound.advance(10007);
    ASSERT_EQ(sound.send("pause WaveFile"), 0u);
    EXPECT_EQ(sound.status("status WaveFile position"), std::to_string(10007 * 1000 / kSecond));
    sound.advance(5000); // silence while paused
    ASSERT_EQ(sound.send("resume WaveFile"), 0u);
    sound.advance(3000);
    ASSERT_EQ(sound.send("pause WaveFile"), 0u);
    ASSERT_EQ(sound.send("resume WaveFile"), 0u);
    while (sound.posted.take().empty() && sound.advance(kSecond) > 0) {
    }

    std::vector<std::int64_t> played;
    for (auto index : sound.capturedIndices())
        if (index >= 0)
            played.push_back(index);
    ASSERT_EQ(played.size(), 2 * kSecond);
    for (std::size_t at = 0; at < played.size(); ++at)
        ASSERT_EQ(played[at], static_cast<std::int64_t>(at));
    auto indices = sound.capturedIndices();
    EXPECT_EQ(indices[10006], 10006);
    EXPECT_EQ(indices[10007], -1); // the pause begins exactly there
    EXPECT_EQ(indices[10007 + 5000], 10007);
}

} // namespace
