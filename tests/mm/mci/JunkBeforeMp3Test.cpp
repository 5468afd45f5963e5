// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "support/sound/SoundFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using testing_support::SoundFixture;

namespace {

constexpr int kRate = SoundFixture::kRate;

// An MP3 without a header behind `junkBytes` bytes of something else (a broken tag, a download
// that kept a page of text): it plays as the same MP3 without the junk does, to the frame.
class JunkBeforeMp3 : public testing::TestWithParam<std::size_t> {};

TEST_P(JunkBeforeMp3, HasTheLengthAndSeekingOfTheCleanFile) {
    SoundFixture sound;
    mediagen::writeMp3(sound.folder.file("clean.mp3"), mediagen::music(4.0, kRate), kRate,
                       mediagen::Bitrate::Variable, mediagen::InfoHeader::Omitted);
    std::vector<std::uint8_t> file;
    for (std::size_t index = 0; index < GetParam(); ++index)
        file.push_back(static_cast<std::uint8_t>("junk before the audio\n"[index % 22]));
    auto clean = mediagen::readBytes(sound.folder.file("clean.mp3"));
    file.insert(file.end(), clean.begin(), clean.end());
    ASSERT_TRUE(mediagen::writeBytes(sound.folder.file("junk.mp3"), file));

    ASSERT_EQ(sound.send("open clean.mp3 type mpegvideo alias Clean"), 0u);
    ASSERT_EQ(sound.send("open junk.mp3 alias Junk"), 0u);
    const auto length = sound.status("status Clean length");
    EXPECT_EQ(sound.status("status Junk length"), length);

    // The last 100 ms play and end with the completion, as they do in the clean file.
    const auto from = std::to_string(std::stoll(length) - 100);
    for (const char* alias : {"Clean", "Junk"}) {
        SCOPED_TRACE(alias);
        sound.sink->clearCaptured();
        ASSERT_EQ(sound.send(std::string("seek ") + alias + " to " + from), 0u);
        ASSERT_EQ(sound.send(std::string("play ") + alias + " notify"), 0u);
        auto posted = sound.runUntilPosted(static_cast<std::size_t>(kRate));
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wParam, 1u);
        const auto& output = sound.sink->captured();
        double energy = 0;
        for (float sample : output)
            energy += static_cast<double>(sample) * sample;
        EXPECT_GE(output.size(), 2u * kRate / 10 - 2);
        EXPECT_GT(energy, 1.0) << "the end of the song is silent";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, JunkBeforeMp3, testing::Values(3000, 40 * 1024));

} // namespace
