// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Mp3InfoHeader.h"

#include "MediaGenerator.h"
#include "mm/decode/Mpg123Decoder.h"
#include "support/TempDirectory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr int kRate = 44100;

using Bytes = std::vector<std::uint8_t>;

// Three seconds of VBR music with LAME's header.
Bytes encoded(const testing_support::TempDirectory& folder, mediagen::InfoHeader header) {
    const auto path = folder.file("made.mp3");
    EXPECT_TRUE(mediagen::writeMp3(path, mediagen::music(3.0, kRate), kRate,
                                   mediagen::Bitrate::Variable, header));
    return mediagen::readBytes(path);
}

Bytes id3v2Tag(std::size_t bodySize) {
    Bytes tag{'I', 'D', '3', 4, 0, 0};
    for (int shift = 21; shift >= 0; shift -= 7)
        tag.push_back(static_cast<std::uint8_t>((bodySize >> shift) & 0x7F));
    tag.resize(10 + bodySize, 0);
    return tag;
}

Bytes id3v1Tag() {
    Bytes tag(128, ' ');
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    return tag;
}

Bytes joined(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct HeaderCase {
    const char* name;
    Bytes (*make)(const testing_support::TempDirectory& folder);
    bool trusted;
};

void PrintTo(const HeaderCase& headerCase, std::ostream* out) {
    *out << headerCase.name;
}

const HeaderCase kHeaderCases[] = {
    {"AsEncoded", [](const auto& folder) { return encoded(folder, mediagen::InfoHeader::Written); },
     true},
    {"BetweenTags",
     [](const auto& folder) {
         return joined(joined(id3v2Tag(3000), encoded(folder, mediagen::InfoHeader::Written)),
                       id3v1Tag());
     },
     true},
    {"NoHeader", [](const auto& folder) { return encoded(folder, mediagen::InfoHeader::Omitted); },
     false},
    // The first part's header counts the first part alone.
    {"TwoJoined",
     [](const auto& folder) {
         auto one = encoded(folder, mediagen::InfoHeader::Written);
         return joined(one, one);
     },
     false},
    {"CutShort",
     [](const auto& folder) {
         auto whole = encoded(folder, mediagen::InfoHeader::Written);
         whole.resize(whole.size() * 2 / 3);
         return whole;
     },
     false},
    // Junk before the first frame: the header is not where a tag would say; counted.
    {"JunkFirst",
     [](const auto& folder) {
         return joined(Bytes(1000, 0x55), encoded(folder, mediagen::InfoHeader::Written));
     },
     false},
};

class Mp3InfoHeader : public testing::TestWithParam<HeaderCase> {};

// A header is believed only for the file it was written for, and the length is then what plays,
// to the frame, exactly as when every frame is counted.
TEST_P(Mp3InfoHeader, IsBelievedOnlyWhereItMatchesTheFile) {
    testing_support::TempDirectory folder;
    const auto path = folder.file("song.mp3");
    ASSERT_TRUE(mediagen::writeBytes(path, GetParam().make(folder)));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto header = mm::decode::readMatchingInfoHeader(fd);
    ::close(fd);
    EXPECT_EQ(header.has_value(), GetParam().trusted);
    if (header) {
        EXPECT_EQ(header->rate, kRate);
        EXPECT_EQ(header->samplesPerFrame, 1152);
        // Three seconds and the encoder's delay and padding, in whole frames.
        EXPECT_GE(header->frames * 1152, 3 * kRate);
        EXPECT_LT(header->frames * 1152, 3 * kRate + 3 * 1152);
    }
    auto opened = mm::decode::Mpg123Decoder::open(path);
    ASSERT_TRUE(opened.decoder) << opened.detail;
    const auto length = opened.decoder->lengthFrames();
    std::vector<float> block(2 * 4096);
    std::int64_t decoded = 0;
    while (auto got = opened.decoder->read(block.data(), 4096))
        decoded += static_cast<std::int64_t>(got);
    EXPECT_EQ(decoded, length);
    if (GetParam().trusted) {
        EXPECT_EQ(length, 3 * kRate); // the encoder's delay and padding removed
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Mp3InfoHeader, testing::ValuesIn(kHeaderCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
