// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/decode/MidiDecoder.h"
#include "support/TempDirectory.h"
#include "support/sound/DecodedSamples.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

using testing_support::TempDirectory;

namespace {

constexpr int kRate = 44100;

// A one-track song at 96 ticks a quarter and the default tempo (192 ticks a second).
std::vector<std::uint8_t> song(const std::vector<std::uint8_t>& events) {
    std::vector<std::uint8_t> bytes{'M', 'T', 'h', 'd', 0,  0,   0,   6,   0,
                                    0,   0,   1,   0,   96, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(events.size());
    for (int shift : {24, 16, 8, 0})
        bytes.push_back(static_cast<std::uint8_t>(size >> shift));
    bytes.insert(bytes.end(), events.begin(), events.end());
    return bytes;
}

std::vector<float> render(const std::string& path) {
    auto opened = mm::decode::MidiDecoder::open(path, kRate);
    EXPECT_TRUE(opened.decoder) << opened.detail;
    if (!opened.decoder)
        return {};
    return testing_support::remainingSamples(*opened.decoder);
}

// The loudness of a rendering from one second on, in tenths of a second.
std::vector<double> envelope(const std::vector<float>& frames) {
    constexpr std::size_t kWindow = kRate / 10;
    std::vector<double> levels;
    for (std::size_t start = 2 * kRate; start + 2 * kWindow <= frames.size();
         start += 2 * kWindow) {
        double energy = 0;
        for (std::size_t index = start; index < start + 2 * kWindow; ++index)
            energy += static_cast<double>(frames[index]) * frames[index];
        levels.push_back(std::sqrt(energy / (2 * kWindow)));
    }
    return levels;
}

// How far one rendering's loudness is from another's, as a share of the other's. Waveforms are
// not compared: the synthesizer starts notes at its own 64-frame steps, and one that played before
// modulates its reverb from another point.
double distance(const std::vector<float>& one, const std::vector<float>& other) {
    const auto first = envelope(one);
    const auto second = envelope(other);
    double apart = 0;
    double total = 0;
    for (std::size_t index = 0; index < std::min(first.size(), second.size()); ++index) {
        apart += std::abs(first[index] - second[index]);
        total += second[index];
    }
    return total > 0 ? apart / total : 1e9;
}

// The synthesizer loads an instrument's samples when a channel first takes it. An instrument
// chosen in the middle of a song (strings, after a second of piano that plays nothing) must sound
// as when the song chooses it at its start, not stay silent nor keep the piano.
TEST(MidiInstrument, ChosenDuringTheSongSoundsAsChosenAtTheStart) {
    if (!mm::decode::SynthPool::soundFontPath())
        GTEST_SKIP() << "no General MIDI SoundFont";
    TempDirectory folder;
    const std::vector<std::uint8_t> notes{0x90, 60,   100,  0x00, 0x99, 38,   100,  0x60, 0x80, 60,
                                          64,   0x00, 0x89, 38,   64,   0x00, 0xFF, 0x2F, 0};
    auto write = [&](const char* name, std::vector<std::uint8_t> events) {
        events.insert(events.end(), notes.begin(), notes.end());
        EXPECT_TRUE(mediagen::writeBytes(folder.file(name), song(events)));
        return render(folder.file(name));
    };
    // Delta times of 192 ticks (0x81 0x40): one second.
    const auto late = write("late.mid", {0x00, 0xC0, 0, 0x81, 0x40, 0xC0, 48, 0x00});
    const auto early = write("early.mid", {0x00, 0xC0, 48, 0x81, 0x40});
    const auto before = write("before.mid", {0x00, 0xC0, 0, 0x81, 0x40});
    ASSERT_GT(late.size(), 2u * (kRate + kRate / 2));
    EXPECT_LT(distance(late, early), 0.3);  // strings, however loaded
    EXPECT_GT(distance(late, before), 1.0); // not the piano
    EXPECT_GT(distance(before, early), 0.5);
}

} // namespace
