// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/SndfileDecoder.h"
#include "support/sound/SoundFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

using testing_support::SoundFixture;

namespace {

constexpr int kGsmRate = 8000;
constexpr std::int64_t kWritten = 2 * kGsmRate + 123; // not a whole number of 160-sample blocks

// A GSM 6.10 WAV (mono, 8000 Hz): libsndfile cannot seek in it, and its last block is padded.
std::string gsmWav(SoundFixture& sound) {
    auto stereo = mediagen::music(static_cast<double>(kWritten) / kGsmRate, kGsmRate);
    std::vector<float> mono(static_cast<std::size_t>(kWritten));
    for (std::size_t index = 0; index < mono.size(); ++index)
        mono[index] = stereo[2 * index];
    EXPECT_TRUE(mediagen::writeWavChannels(sound.folder.file("gsm.wav"), mono, 1, kGsmRate,
                                           SF_FORMAT_WAV | SF_FORMAT_GSM610));
    return "gsm.wav";
}

std::vector<float> readAll(mm::decode::AudioDecoder& decoder) {
    std::vector<float> samples;
    std::vector<float> block(4096);
    while (auto got = decoder.read(block.data(), block.size()))
        samples.insert(samples.end(), block.begin(), block.begin() + static_cast<long>(got));
    return samples;
}

TEST(GsmWave, LengthComesFromTheFactChunk) {
    SoundFixture sound;
    auto opened = mm::decode::SndfileDecoder::open(sound.folder.file(gsmWav(sound)));
    ASSERT_TRUE(opened.decoder) << opened.detail;
    EXPECT_EQ(opened.decoder->lengthFrames(), kWritten);
    EXPECT_EQ(readAll(*opened.decoder).size(), static_cast<std::size_t>(kWritten));
    ASSERT_EQ(sound.send("open gsm.wav alias Gsm"), 0u);
    EXPECT_EQ(sound.status("status Gsm length"), std::to_string(kWritten * 1000 / kGsmRate));
}

// A seek decodes forward to the frame (from the start when it lies behind): what follows is what
// a decode from the start gives there.
TEST(GsmWave, SeekDecodesForwardToTheFrame) {
    SoundFixture sound;
    const auto path = sound.folder.file(gsmWav(sound));
    auto whole = mm::decode::SndfileDecoder::open(path);
    ASSERT_TRUE(whole.decoder);
    const auto reference = readAll(*whole.decoder);
    auto opened = mm::decode::SndfileDecoder::open(path);
    ASSERT_TRUE(opened.decoder);
    auto& decoder = *opened.decoder;
    for (std::int64_t frame :
         std::vector<std::int64_t>{8000, 12345, 321, 0, kWritten - 10, kWritten}) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(decoder.seek(frame), frame);
        std::vector<float> block(64);
        auto got = decoder.read(block.data(), block.size());
        ASSERT_EQ(got, std::min<std::size_t>(64, static_cast<std::size_t>(kWritten - frame)));
        for (std::size_t index = 0; index < got; ++index)
            ASSERT_EQ(block[index], reference[static_cast<std::size_t>(frame) + index]);
    }
    // Through MCI: a resume at 1.5 s plays the last 0.5 s and no more.
    ASSERT_EQ(sound.send("open gsm.wav alias Gsm"), 0u);
    ASSERT_EQ(sound.send("seek Gsm to 1500"), 0u);
    EXPECT_EQ(sound.status("status Gsm position"), "1500");
    ASSERT_EQ(sound.send("play Gsm notify"), 0u);
    auto posted = sound.runUntilPosted(SoundFixture::kRate * 3);
    ASSERT_EQ(posted.size(), 1u);
    auto counters = sound.mci.engine().counters();
    const double played =
        static_cast<double>(counters.lastSongEnd - counters.lastVoiceStart) / SoundFixture::kRate;
    EXPECT_NEAR(played, static_cast<double>(kWritten - 12000) / kGsmRate, 0.002);
}

} // namespace
