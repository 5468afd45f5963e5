// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/Mpg123Decoder.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using testing_support::SoundFixture;

namespace {

constexpr int kRate = SoundFixture::kRate;

// Every frame the decoder gives from its start to its end.
std::int64_t decodedFrames(mm::decode::AudioDecoder& decoder) {
    std::vector<float> block(2 * 4096);
    std::int64_t total = 0;
    while (auto got = decoder.read(block.data(), 4096))
        total += static_cast<std::int64_t>(got);
    return total;
}

// MP3s whose frames the first frame or a header misstate, or that are damaged, made in the
// fixture's folder by `make`, which returns the frames encoded.
struct LengthCase {
    const char* name;
    std::int64_t (*make)(SoundFixture& sound, const std::string& file);
    std::int64_t mayLose = 0; // frames of damaged MP3 frames
};

void PrintTo(const LengthCase& lengthCase, std::ostream* out) {
    *out << lengthCase.name;
}

std::int64_t encode(SoundFixture& sound, const std::string& file, double seconds,
                    mediagen::Bitrate bitrate, mediagen::InfoHeader header) {
    mediagen::writeMp3(sound.folder.file(file), mediagen::music(seconds, kRate), kRate, bitrate,
                       header);
    return std::llround(seconds * kRate);
}

const LengthCase kLengthCases[] = {
    {"VariableWithoutHeader",
     [](SoundFixture& sound, const std::string& file) {
         return encode(sound, file, 6.0, mediagen::Bitrate::Variable,
                       mediagen::InfoHeader::Omitted);
     }},
    {"ConstantWithoutHeader",
     [](SoundFixture& sound, const std::string& file) {
         return encode(sound, file, 5.0, mediagen::Bitrate::Constant,
                       mediagen::InfoHeader::Omitted);
     }},
    // The first part's header counts only its own frames.
    {"JoinedWithHeaders",
     [](SoundFixture& sound, const std::string& file) {
         auto first = encode(sound, "first.mp3", 3.0, mediagen::Bitrate::Variable,
                             mediagen::InfoHeader::Written);
         auto second = encode(sound, "second.mp3", 4.0, mediagen::Bitrate::Constant,
                              mediagen::InfoHeader::Written);
         mediagen::joinFiles(sound.folder.file(file),
                             {sound.folder.file("first.mp3"), sound.folder.file("second.mp3")});
         return first + second;
     }},
    {"JoinedWithoutHeaders",
     [](SoundFixture& sound, const std::string& file) {
         auto first = encode(sound, "first.mp3", 3.0, mediagen::Bitrate::Variable,
                             mediagen::InfoHeader::Omitted);
         auto second = encode(sound, "second.mp3", 4.0, mediagen::Bitrate::Variable,
                              mediagen::InfoHeader::Omitted);
         mediagen::joinFiles(sound.folder.file(file),
                             {sound.folder.file("first.mp3"), sound.folder.file("second.mp3")});
         return first + second;
     }},
    // Layer II, which has no header to give a length: every frame is counted.
    {"LayerTwo",
     [](SoundFixture& sound, const std::string& file) {
         mediagen::writeLayerTwo(sound.folder.file(file), mediagen::music(5.0, kRate), kRate);
         return std::int64_t{5 * kRate};
     }},
    // 2 KiB spoilt in the middle: the frames there are lost, the rest still plays.
    {"DamagedInTheMiddle",
     [](SoundFixture& sound, const std::string& file) {
         auto encoded =
             encode(sound, file, 8.0, mediagen::Bitrate::Variable, mediagen::InfoHeader::Written);
         auto size = mediagen::readBytes(sound.folder.file(file)).size();
         mediagen::damageBytes(sound.folder.file(file), size / 2, 2048);
         return encoded;
     },
     kRate / 4},
};

class Mp3Length : public testing::TestWithParam<LengthCase> {};

// The length is what plays, to the frame: every encoded frame is there (a file without a header
// keeps the encoder's delay and padding too, since nothing says how long they are).
TEST_P(Mp3Length, IsEveryFrameThatPlays) {
    SoundFixture sound;
    const std::int64_t encoded = GetParam().make(sound, "song.mp3");
    const std::int64_t atLeast = encoded - GetParam().mayLose;
    auto opened = mm::decode::Mpg123Decoder::open(sound.folder.file("song.mp3"));
    ASSERT_TRUE(opened.decoder) << opened.detail;
    const std::int64_t length = opened.decoder->lengthFrames();
    EXPECT_EQ(decodedFrames(*opened.decoder), length);
    EXPECT_GE(length, atLeast);
    EXPECT_LT(length, encoded + 6 * 1152); // delay and padding at most, per part
}

// Played through MCI, the completion comes after the last frame, not before it.
TEST_P(Mp3Length, CompletesAtTheTrueEnd) {
    SoundFixture sound;
    const std::int64_t atLeast = GetParam().make(sound, "song.mp3") - GetParam().mayLose;
    ASSERT_EQ(sound.send("open song.mp3 type mpegvideo alias Song"), 0u);
    const auto length = std::stoll(sound.status("status Song length"));
    EXPECT_GE(length, atLeast * 1000 / kRate);
    ASSERT_EQ(sound.send("play Song notify"), 0u);
    auto posted = sound.runUntilPosted(static_cast<std::size_t>(30 * kRate));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 1u);
    auto counters = sound.mci.engine().counters();
    const auto played = counters.lastSongEnd - counters.lastVoiceStart;
    EXPECT_GE(played, atLeast);
    EXPECT_EQ(played * 1000 / kRate, length);
}

INSTANTIATE_TEST_SUITE_P(Files, Mp3Length, testing::ValuesIn(kLengthCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace

namespace {

// MPEG-2 and 2.5 (the low rates) with their Info header: the frame count at open keeps the
// header's gapless trim, and the length is to the frame, as for MPEG-1.
class LowRateMp3Length : public testing::TestWithParam<int> {};

TEST_P(LowRateMp3Length, IsEveryEncodedFrame) {
    testing_support::TempDirectory folder;
    const int rate = GetParam();
    const std::int64_t encoded = 3 * rate + 77;
    const auto path = folder.file("low.mp3");
    ASSERT_TRUE(mediagen::writeMp3(path, mediagen::music(static_cast<double>(encoded) / rate, rate),
                                   rate, mediagen::Bitrate::Variable));
    auto opened = mm::decode::Mpg123Decoder::open(path);
    ASSERT_TRUE(opened.decoder) << opened.detail;
    EXPECT_EQ(opened.decoder->rate(), rate);
    EXPECT_EQ(opened.decoder->lengthFrames(), encoded);
    EXPECT_EQ(decodedFrames(*opened.decoder), encoded);
}

INSTANTIATE_TEST_SUITE_P(Rates, LowRateMp3Length, testing::Values(8000, 11025, 22050, 24000));

} // namespace
