// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs the fuzzers (fuzz/) found to crash, hang or misbehave, fed through the same path: the
// bytes as a song opened the way the player opens it, then what the fuzzer did with it.

#include "MediaGenerator.h"
#include "mm/MultimediaNumbers.h"
#include "support/sound/SoundFixture.h"

#include <gtest/gtest.h>

using namespace mm;
using namespace mm::mci;
using testing_support::SoundFixture;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bigEndian(std::uint32_t value, int bytes) {
    Bytes out;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes repeated(const Bytes& part, int times) {
    Bytes out;
    for (int index = 0; index < times; ++index)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

Bytes midiFile(std::uint16_t division, const Bytes& track) {
    return join({{'M', 'T', 'h', 'd'},
                 bigEndian(6, 4),
                 bigEndian(0, 2),
                 bigEndian(1, 2),
                 bigEndian(division, 2),
                 {'M', 'T', 'r', 'k'},
                 bigEndian(static_cast<std::uint32_t>(track.size()), 4),
                 track});
}

struct Finding {
    const char* name;
    const char* file;
    const char* type;
    Bytes bytes;
    mm::MciError openError; // 0: it opens, and then plays to its end
};

void PrintTo(const Finding& finding, std::ostream* out) {
    *out << finding.name;
}

class FuzzFinding : public testing::TestWithParam<Finding> {
protected:
    SoundFixture sound;
};

TEST_P(FuzzFinding, OpensOrFailsCleanly) {
    const auto& finding = GetParam();
    ASSERT_TRUE(mediagen::writeBytes(sound.folder.file(finding.file), finding.bytes));
    const std::string open =
        std::string("open ") + finding.file + " type " + finding.type + " alias WaveFile";
    ASSERT_EQ(sound.send(open), finding.openError);
    if (finding.openError != 0) {
        EXPECT_EQ(sound.mci.openDevices(), 0u);
        EXPECT_EQ(sound.status("status WaveFile length"),
                  "error " + std::to_string(MCIERR_INVALID_DEVICE_NAME));
        return;
    }
    EXPECT_EQ(sound.send("seek WaveFile to 0"), 0u);
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    auto posted = sound.runUntilPosted(10 * SoundFixture::kRate);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 1u);
    EXPECT_EQ(sound.send("close WaveFile"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FuzzFinding,
    testing::Values(
        // One tick a quarter note at the slowest tempo and 140 events 2^28 ticks apart: the
        // song's length in milliseconds overflowed. A song must end within MCI's time range.
        Finding{"MidiEventsFarApart", "far.mid", "sequencer",
                midiFile(1, join({{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF},
                                  repeated({0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00}, 140),
                                  {0x00, 0xFF, 0x2F, 0x00}})),
                MCIERR_INVALID_FILE}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
