// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/MediaProbe.h"
#include "mm/decode/MidiDecoder.h"
#include "mm/decode/Mpg123Decoder.h"
#include "mm/decode/SndfileDecoder.h"
#include "os/RegularFile.h"
#include "support/TempDirectory.h"
#include "support/sound/DecodedSamples.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <vector>

namespace {

using testing_support::TempDirectory;

constexpr int kRate = 44100;

// One kind of media: how to write a song of some length, and how to open it by descriptor and by
// name.
struct DescriptorCase {
    const char* name;
    mm::decode::MediaKind kind;
    bool (*write)(const std::string& path, int seconds);
    mm::decode::OpenedDecoder (*openDescriptor)(int fd);
    mm::decode::OpenedDecoder (*openName)(const std::string& path);
    // How far apart two decoders of one file may play a sample.
    float tolerance = 0;
};

void PrintTo(const DescriptorCase& descriptorCase, std::ostream* out) {
    *out << descriptorCase.name;
}

std::vector<mediagen::Note> tune(int seconds) {
    // Eighth notes at 120 quarter notes a minute: four a second.
    return std::vector<mediagen::Note>(static_cast<std::size_t>(4 * seconds), {60, 1});
}

const DescriptorCase kCases[] = {
    {"Wave", mm::decode::MediaKind::Wave,
     [](const std::string& path, int seconds) {
         return mediagen::writeWav(path, mediagen::sweep(seconds, kRate, 300, 600), kRate);
     },
     [](int fd) { return mm::decode::SndfileDecoder::open(fd); },
     [](const std::string& path) { return mm::decode::SndfileDecoder::open(path); }},
    {"Mp3", mm::decode::MediaKind::Mpeg,
     [](const std::string& path, int seconds) {
         return mediagen::writeMp3(path, mediagen::music(seconds, kRate), kRate,
                                   mediagen::Bitrate::Variable);
     },
     [](int fd) { return mm::decode::Mpg123Decoder::open(fd); },
     [](const std::string& path) { return mm::decode::Mpg123Decoder::open(path); }},
    {"Midi", mm::decode::MediaKind::Midi,
     [](const std::string& path, int seconds) {
         return mediagen::writeMidi(path, tune(seconds), 0, 120);
     },
     [](int fd) { return mm::decode::MidiDecoder::open(fd, kRate); },
     [](const std::string& path) { return mm::decode::MidiDecoder::open(path, kRate); },
     // The same notes, within a hundredth: the pool may lend a synthesizer that played before,
     // whose reverb modulates its delays from another point than a new one's (a few thousandths
     // apart at most).
     0.01f},
};

class DecoderDescriptor : public testing::TestWithParam<DescriptorCase> {};

// The file checked is the file played: opened on a descriptor, a decoder reads that file even
// when its name has meanwhile been given to another file (a swap between the check and the open).
TEST_P(DecoderDescriptor, ReadsTheCheckedFileThoughItsNameNowNamesAnother) {
    TempDirectory folder;
    const auto song = folder.file("song");
    const auto other = folder.file("other");
    ASSERT_TRUE(GetParam().write(song, 1));
    ASSERT_TRUE(GetParam().write(other, 3));
    auto byName = GetParam().openName(song);
    ASSERT_TRUE(byName.decoder) << byName.detail;
    const auto songLength = byName.decoder->lengthFrames();

    const int fd = os::openRegularFileForReading(song);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(std::rename(other.c_str(), song.c_str()), 0);
    EXPECT_EQ(mm::decode::probeMedia(fd), GetParam().kind);
    auto opened = GetParam().openDescriptor(fd);
    ASSERT_TRUE(opened.decoder) << opened.detail;
    EXPECT_EQ(opened.decoder->lengthFrames(), songLength);
    auto swapped = GetParam().openName(song);
    ASSERT_TRUE(swapped.decoder) << swapped.detail;
    EXPECT_GT(swapped.decoder->lengthFrames(), 2 * songLength); // the name's file is another
    // And the decoder plays what the song's own decoder plays, from its start.
    const auto played = testing_support::remainingSamples(*opened.decoder);
    const auto expected = testing_support::remainingSamples(*byName.decoder);
    ASSERT_EQ(played.size(), expected.size());
    for (std::size_t index = 0; index < played.size(); ++index)
        ASSERT_NEAR(played[index], expected[index], GetParam().tolerance) << "sample " << index;
}

INSTANTIATE_TEST_SUITE_P(Media, DecoderDescriptor, testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// What a decoder gives from `frame` to its end, after seeking there.
std::vector<float> tailFrom(mm::decode::AudioDecoder& decoder, std::int64_t frame) {
    EXPECT_EQ(decoder.seek(frame), frame);
    return testing_support::remainingSamples(decoder);
}

// A GSM 6.10 WAV cannot be seeked in by libsndfile, so a seek back starts the file again: from the
// descriptor, not from the name, which by then names another file.
TEST(DecoderDescriptorGsm, ASeekBackStartsTheCheckedFileAgain) {
    TempDirectory folder;
    const auto song = folder.file("song.wav");
    const auto copy = folder.file("copy.wav");
    const auto other = folder.file("other.wav");
    constexpr int kGsmRate = 8000;
    auto tone = [](double seconds, double toHz) {
        auto stereo = mediagen::sweep(seconds, kGsmRate, 300, toHz);
        std::vector<float> mono;
        for (std::size_t index = 0; index < stereo.size(); index += 2)
            mono.push_back(stereo[index]);
        return mono;
    };
    const int gsm = SF_FORMAT_WAV | SF_FORMAT_GSM610;
    ASSERT_TRUE(mediagen::writeWavChannels(song, tone(1.0, 600), 1, kGsmRate, gsm));
    ASSERT_TRUE(mediagen::writeBytes(copy, mediagen::readBytes(song)));
    ASSERT_TRUE(mediagen::writeWavChannels(other, tone(1.0, 2000), 1, kGsmRate, gsm));
    auto reference = mm::decode::SndfileDecoder::open(copy);
    ASSERT_TRUE(reference.decoder) << reference.detail;
    const auto length = reference.decoder->lengthFrames();

    const int fd = os::openRegularFileForReading(song);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(std::rename(other.c_str(), song.c_str()), 0);
    auto opened = mm::decode::SndfileDecoder::open(fd);
    ASSERT_TRUE(opened.decoder) << opened.detail;
    ASSERT_EQ(opened.decoder->lengthFrames(), length);
    ASSERT_EQ(opened.decoder->seek(length / 2), length / 2);
    // Back: libsndfile starts the file again.
    const auto played = tailFrom(*opened.decoder, length / 4);
    EXPECT_EQ(played.size(), static_cast<std::size_t>(2 * (length - length / 4)));
    EXPECT_EQ(played, tailFrom(*reference.decoder, length / 4));
}

} // namespace
