// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciDevice.h"

#include "mm/audio/FastSink.h"

#include <gtest/gtest.h>
#include <limits>

using namespace mm;

namespace {

// A stream of silence of any length, as a decoder may claim from a broken header.
class SilentDecoder : public decode::AudioDecoder {
public:
    SilentDecoder(std::int64_t length, int rate) : m_length(length), m_rate(rate) {}
    int rate() const override { return m_rate; }
    int channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return m_length; }
    std::int64_t seek(std::int64_t frame) override { return m_position = frame; }
    std::size_t read(float* interleaved, std::size_t frames) override {
        std::fill(interleaved, interleaved + 2 * frames, 0.0f);
        m_position += static_cast<std::int64_t>(frames);
        return frames;
    }

private:
    std::int64_t m_length;
    int m_rate;
    std::int64_t m_position = 0;
};

// Milliseconds are whole and exact for any length: frames * 1000 would overflow for these.
TEST(MciDevice, TellsEnormousLengthsAndPositionsWithoutOverflow) {
    audio::AudioEngine engine(std::make_unique<audio::FastSink>());
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::int64_t frames;
        int rate;
        std::int64_t milliseconds;
    };
    const Row rows[] = {
        {44100, 44100, 1000},
        {44099, 44100, 999},
        {largest / 100, 44100, 2091467582053237},
        {largest, 44100, 209146758205323714},
        {largest, 1, largest}, // more than milliseconds can hold: the largest there is
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frames);
        mci::MciDevice device(1, "WaveFile", mci::DeviceType::WaveAudio,
                              std::make_unique<SilentDecoder>(row.frames, row.rate), engine);
        EXPECT_EQ(device.lengthMs(), row.milliseconds);
        ASSERT_EQ(device.seek({mci::Position::Kind::End, 0}), 0u);
        EXPECT_EQ(device.positionMs(), row.milliseconds);
    }
}

} // namespace
