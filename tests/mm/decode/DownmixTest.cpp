// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/SndfileDecoder.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using testing_support::TempDirectory;

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrames = 4410;

// A WAV of `channels` channels with a tone in the channels listed and silence in the others.
std::string wavWithToneIn(const TempDirectory& folder, int channels,
                          const std::vector<int>& sounding, float amplitude = 0.5f) {
    std::vector<float> samples(kFrames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < kFrames; ++frame)
        for (int channel : sounding)
            samples[frame * static_cast<std::size_t>(channels) +
                    static_cast<std::size_t>(channel)] =
                amplitude * static_cast<float>(std::sin(2 * M_PI * 441.0 * frame / kRate));
    auto path = folder.file("wide.wav");
    EXPECT_TRUE(mediagen::writeWavChannels(path, samples, channels, kRate));
    return path;
}

struct Levels {
    double left = 0;
    double right = 0;
    float peak = 0;
};

Levels levelsOf(const std::string& path) {
    auto opened = mm::decode::SndfileDecoder::open(path);
    EXPECT_TRUE(opened.decoder) << opened.detail;
    Levels levels;
    if (!opened.decoder)
        return levels;
    EXPECT_EQ(opened.decoder->channels(), 2);
    std::vector<float> stereo(2 * kFrames);
    EXPECT_EQ(opened.decoder->read(stereo.data(), kFrames), kFrames);
    for (std::size_t frame = 0; frame < kFrames; ++frame) {
        levels.left += stereo[2 * frame] * stereo[2 * frame];
        levels.right += stereo[2 * frame + 1] * stereo[2 * frame + 1];
        levels.peak =
            std::max({levels.peak, std::abs(stereo[2 * frame]), std::abs(stereo[2 * frame + 1])});
    }
    levels.left = std::sqrt(levels.left / kFrames);
    levels.right = std::sqrt(levels.right / kFrames);
    return levels;
}

struct DownmixCase {
    const char* name;
    int channels;
    int sounding;     // the one channel with the tone, in the WAV order L R C LFE BL BR
    bool left, right; // where it must be heard
};

void PrintTo(const DownmixCase& downmixCase, std::ostream* out) {
    *out << downmixCase.name;
}

const DownmixCase kCases[] = {
    {"CentreOfFivePointOne", 6, 2, true, true},
    {"FrontLeftOfFivePointOne", 6, 0, true, false},
    {"FrontRightOfFivePointOne", 6, 1, false, true},
    {"BackLeftOfFivePointOne", 6, 4, true, false},
    {"BackRightOfFivePointOne", 6, 5, false, true},
    {"LowFrequencyLeftOut", 6, 3, false, false},
    {"CentreOfThree", 3, 2, true, true},
    {"BackRightOfQuad", 4, 3, false, true},
};

class Downmix : public testing::TestWithParam<DownmixCase> {};

TEST_P(Downmix, PutsEachChannelOnItsSide) {
    TempDirectory folder;
    const auto& param = GetParam();
    auto levels = levelsOf(wavWithToneIn(folder, param.channels, {param.sounding}));
    // A tone of amplitude 0.5 has an RMS of 0.35; folded down it loses at most 10 dB.
    EXPECT_EQ(levels.left > 0.1, param.left) << levels.left;
    EXPECT_EQ(levels.right > 0.1, param.right) << levels.right;
    EXPECT_EQ(levels.left > 0, param.left) << levels.left;
    EXPECT_EQ(levels.right > 0, param.right) << levels.right;
    if (param.left && param.right) {
        EXPECT_NEAR(levels.left, levels.right, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Downmix, testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Every channel at full scale and in phase: the fold-down does not clip.
TEST(DownmixLevel, StaysWithinFullScale) {
    TempDirectory folder;
    auto levels = levelsOf(wavWithToneIn(folder, 6, {0, 1, 2, 3, 4, 5}, 1.0f));
    EXPECT_LE(levels.peak, 1.0f);
    EXPECT_GT(levels.peak, 0.9f);
}

} // namespace
