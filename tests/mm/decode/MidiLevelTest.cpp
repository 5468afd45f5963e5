// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/MidiDecoder.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <cmath>
#include <gtest/gtest.h>

using testing_support::TempDirectory;

namespace {

constexpr int kRate = 44100;

struct Level {
    float peak = 0;
    double rms = 0;
};

Level levelOf(const std::string& path) {
    auto opened = mm::decode::MidiDecoder::open(path, kRate);
    EXPECT_TRUE(opened.decoder) << opened.detail;
    Level level;
    if (!opened.decoder)
        return level;
    std::vector<float> block(2 * 4096);
    std::size_t frames = 0;
    while (auto got = opened.decoder->read(block.data(), 4096)) {
        for (std::size_t index = 0; index < 2 * got; ++index) {
            level.peak = std::max(level.peak, std::abs(block[index]));
            level.rms += static_cast<double>(block[index]) * block[index];
        }
        frames += got;
    }
    level.rms = std::sqrt(level.rms / static_cast<double>(2 * std::max<std::size_t>(frames, 1)));
    return level;
}

// Ten-note chords on four instruments and drums at full velocity: the synthesizer alone goes well
// past full scale.
TEST(MidiLevel, DenseChordsStayBelowFullScale) {
    if (!mm::decode::SynthPool::soundFontPath())
        GTEST_SKIP() << "no General MIDI SoundFont";
    TempDirectory folder;
    std::vector<std::vector<int>> chords;
    for (int bar = 0; bar < 24; ++bar) {
        int root = 36 + bar % 5 * 2;
        chords.push_back({root, root + 4, root + 7, root + 12, root + 16, root + 19, root + 24,
                          root + 28, root + 31, root + 36});
    }
    const auto path = folder.file("loud.mid");
    // Piano, strings, brass, overdriven guitar and drums, all at once.
    ASSERT_TRUE(mediagen::writeChordMidi(path, chords, {0, 48, 61, 29}, 240));
    auto level = levelOf(path);
    EXPECT_LE(level.peak, 0.97f);
    // Limited, not silenced: still within a few dB of full scale.
    EXPECT_GT(level.peak, 0.7f);
    EXPECT_GT(level.rms, 0.1);
}

// A quiet song is left as the synthesizer made it: the limiter does not touch its level.
TEST(MidiLevel, QuietSongKeepsItsLevel) {
    if (!mm::decode::SynthPool::soundFontPath())
        GTEST_SKIP() << "no General MIDI SoundFont";
    TempDirectory folder;
    std::vector<mediagen::Note> tune;
    for (int index = 0; index < 16; ++index)
        tune.push_back({60 + index % 12, 1, 64});
    const auto path = folder.file("quiet.mid");
    ASSERT_TRUE(mediagen::writeMidi(path, tune, 0, 120));
    auto level = levelOf(path);
    EXPECT_LT(level.peak, 0.9f);
    EXPECT_GT(level.peak, 0.02f);
}

} // namespace
