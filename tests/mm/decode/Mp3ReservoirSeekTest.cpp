// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/Mpg123Decoder.h"
#include "support/TempDirectory.h"
#include "support/sound/DecodedSamples.h"

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kCompared = 2048;

// How far the output after a seek to `frame` is from the file decoded from its start there.
double distanceAfterSeek(mm::decode::AudioDecoder& decoder, const std::vector<float>& reference,
                         std::int64_t frame) {
    std::vector<float> output(2 * kCompared);
    EXPECT_EQ(decoder.seek(frame), frame);
    EXPECT_EQ(decoder.read(output.data(), kCompared), kCompared);
    double sum = 0;
    for (std::size_t index = 0; index < output.size(); ++index) {
        const double difference =
            output[index] - reference[static_cast<std::size_t>(2 * frame) + index];
        sum += difference * difference;
    }
    return sum;
}

// Over a quiet passage a VBR encoder writes its smallest frames and fills the bit reservoir, which
// the first loud frames then draw on, from dozens of frames back at the low rates. A seek to
// anywhere around the end of the quiet passage must still give exactly what decoding from the
// start gives, on a decoder that seeks again and again and on a freshly opened one.
class Mp3SeekAfterQuiet : public testing::TestWithParam<int> {};

TEST_P(Mp3SeekAfterQuiet, StartsExactly) {
    testing_support::TempDirectory folder;
    const int rate = GetParam();
    const auto music = mediagen::music(1.0, rate);
    std::vector<float> frames(static_cast<std::size_t>(2 * 2 * rate), 0.0f); // 2 s of silence
    frames.insert(frames.end(), music.begin(), music.end());
    const auto path = folder.file("quiet.mp3");
    ASSERT_TRUE(mediagen::writeMp3(path, frames, rate, mediagen::Bitrate::Variable));
    auto whole = mm::decode::Mpg123Decoder::open(path);
    ASSERT_TRUE(whole.decoder) << whole.detail;
    const auto reference = testing_support::remainingSamples(*whole.decoder);
    ASSERT_EQ(reference.size(), frames.size());

    auto seeking = mm::decode::Mpg123Decoder::open(path);
    ASSERT_TRUE(seeking.decoder) << seeking.detail;
    for (std::int64_t frame = 2 * rate - rate / 4; frame < 2 * rate + rate / 4;
         frame += rate / 50) {
        SCOPED_TRACE(frame);
        EXPECT_LT(distanceAfterSeek(*seeking.decoder, reference, frame), 1e-6);
    }
    // Backwards too, where the seek goes through the frames it has already passed.
    EXPECT_LT(distanceAfterSeek(*seeking.decoder, reference, 2 * rate - 7), 1e-6);
    auto fresh = mm::decode::Mpg123Decoder::open(path);
    ASSERT_TRUE(fresh.decoder) << fresh.detail;
    EXPECT_LT(distanceAfterSeek(*fresh.decoder, reference, 2 * rate + 3), 1e-6);
}

// MPEG-2.5, MPEG-2 and MPEG-1 Layer III.
INSTANTIATE_TEST_SUITE_P(Rates, Mp3SeekAfterQuiet, testing::Values(8000, 22050, 24000, 44100));

} // namespace
