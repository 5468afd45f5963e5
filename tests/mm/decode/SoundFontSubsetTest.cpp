// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SoundFontSubset.h"

#include "MediaGenerator.h"
#include "mm/decode/SynthPool.h"
#include "os/FileDescriptor.h"
#include "support/TempDirectory.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fluidsynth.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string_view>

using mm::decode::Programs;
using mm::decode::SoundFontSubset;
using testing_support::TempDirectory;

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<SoundFontSubset> subsetOf(const fs::path& font, const Programs& programs) {
    const os::FileDescriptor file(::open(font.c_str(), O_RDONLY | O_CLOEXEC));
    return SoundFontSubset::make(file.get(), programs);
}

// The view's bytes, read in uneven pieces across its parts.
std::vector<std::uint8_t> viewBytes(const fs::path& font, const SoundFontSubset& subset) {
    const os::FileDescriptor file(::open(font.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(subset.size()));
    std::size_t at = 0;
    for (std::size_t piece = 3; at < bytes.size(); piece = piece * 7 % 100003 + 1)
        at += subset.read(file.get(), bytes.data() + at, std::min(piece, bytes.size() - at),
                          static_cast<off_t>(at));
    EXPECT_EQ(subset.read(file.get(), bytes.data(), 16, subset.size()), 0u);
    return bytes;
}

// What a synthesizer set up as the player's plays: each channel given a bank and a program, a
// chord on each, one second.
struct Channel {
    int channel;
    int bank; // -1: none chosen
    int program;
};

std::vector<float> play(const fs::path& font, const std::vector<Channel>& channels) {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> out(2 * 44100);
    if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
        ADD_FAILURE() << "FluidSynth cannot load " << font;
        out.clear();
    } else {
        for (const Channel& setup : channels) {
            if (setup.bank >= 0)
                fluid_synth_cc(synth, setup.channel, 0, setup.bank);
            fluid_synth_program_change(synth, setup.channel, setup.program);
            for (int key : {36, 48, 60, 64, 67})
                fluid_synth_noteon(synth, setup.channel, key, 100);
        }
        fluid_synth_write_float(synth, 44100, out.data(), 0, 2, out.data(), 1, 2);
    }
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

class SoundFontSubsetTest : public testing::Test {
protected:
    void SetUp() override {
        auto system = mm::decode::SynthPool::soundFontPath();
        if (!system)
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        m_system = *system;
    }
    fs::path m_system;
    TempDirectory folder;
};

// Every program the view was made for sounds as with the whole SoundFont, sample for sample,
// also where FluidSynth falls back to another preset: a bank the SoundFont lacks, a drum kit it
// lacks, the drum channel's default kit and the other channels' default program 0.
TEST_F(SoundFontSubsetTest, ItsProgramsSoundAsWithTheWholeSoundFont) {
    Programs programs;
    for (int program : {0, 25, 48, 73})
        programs.set(program);
    auto subset = subsetOf(m_system, programs);
    ASSERT_TRUE(subset);
    EXPECT_GE(subset->presets(), 4u);
    EXPECT_LT(subset->presets(), subset->presetsInFile() / 4);
    const fs::path view = folder.path() / "view.sf2";
    ASSERT_TRUE(mediagen::writeBytes(view.string(), viewBytes(m_system, *subset)));

    struct Row {
        const char* what;
        std::vector<Channel> channels;
    };
    for (const Row& row : {
             Row{"chosen programs", {{0, -1, 48}, {1, -1, 73}, {2, -1, 25}}},
             Row{"default programs", {}},
             Row{"drums", {{9, -1, 0}, {9, -1, 25}}},
             Row{"a bank the SoundFont lacks", {{3, 5, 48}, {4, 120, 0}}},
         }) {
        SCOPED_TRACE(row.what);
        auto channels = row.channels;
        // Channels left alone play their default program too.
        channels.push_back({5, -1, 0});
        const auto whole = play(m_system, channels);
        const auto part = play(view, channels);
        ASSERT_EQ(whole.size(), part.size());
        double energy = 0;
        for (float sample : whole)
            energy += double(sample) * sample;
        EXPECT_GT(energy, 1.0); // something plays
        EXPECT_TRUE(whole == part);
    }
}

TEST_F(SoundFontSubsetTest, TheViewKeepsTheFileUpToThePresetsAndHoldsOnlyThoseAsked) {
    const auto original = fileBytes(m_system);
    auto only = subsetOf(m_system, Programs().set(0));
    auto all = subsetOf(m_system, Programs().set());
    ASSERT_TRUE(only && all);
    EXPECT_EQ(all->presets(), all->presetsInFile());
    EXPECT_LT(only->presets(), all->presets());
    EXPECT_GE(only->presets(), 1u);
    // All programs: the same file, byte for byte.
    EXPECT_TRUE(viewBytes(m_system, *all) == original);
    // One program: the file as it is up to its preset data (the samples), less preset data
    // after it, and the RIFF form's size to match.
    const auto bytes = viewBytes(m_system, *only);
    ASSERT_LT(bytes.size(), original.size());
    const std::uint32_t riff =
        bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::uint32_t(bytes[7]) << 24;
    EXPECT_EQ(riff, bytes.size() - 8);
    const std::string_view text(reinterpret_cast<const char*>(original.data()), original.size());
    const std::size_t presets = text.rfind("pdta");
    ASSERT_TRUE(presets != std::string_view::npos && presets >= 16);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&bytes[presets - 8]), 4), "LIST");
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(&bytes[presets]), 4), "pdta");
    EXPECT_TRUE(std::equal(bytes.begin() + 8,
                           bytes.begin() + static_cast<std::ptrdiff_t>(presets - 8),
                           original.begin() + 8));
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 4, bytes.begin()));
}

// Files the view cannot be made of are shown to FluidSynth whole, to be refused or read by it.
TEST_F(SoundFontSubsetTest, AFileNotLaidOutAsASoundFontHasNoView) {
    const auto original = fileBytes(m_system);
    auto withChunkAfter = original;
    const std::vector<std::uint8_t> junk{'j', 'u', 'n', 'k', 2, 0, 0, 0, 1, 2};
    withChunkAfter.insert(withChunkAfter.end(), junk.begin(), junk.end());
    const auto riff = static_cast<std::uint32_t>(withChunkAfter.size() - 8);
    for (int i = 0; i < 4; ++i)
        withChunkAfter[4 + i] = static_cast<std::uint8_t>(riff >> (8 * i));
    auto truncated = original;
    truncated.resize(original.size() - 100);
    auto notRiff = original;
    notRiff[0] = 'X';
    // The preset headers: a preset whose zones would start past the end of the zone list, and a
    // zone list one byte short of its records.
    const std::string_view text(reinterpret_cast<const char*>(original.data()), original.size());
    const std::size_t headers = text.rfind("phdr");
    const std::size_t bags = text.rfind("pbag");
    ASSERT_TRUE(headers != std::string_view::npos && bags != std::string_view::npos);
    auto zonesPastTheEnd = original;
    zonesPastTheEnd[headers + 8 + 24] = 0xFF;
    zonesPastTheEnd[headers + 8 + 25] = 0xFF;
    auto shortZoneList = original;
    shortZoneList[bags + 4] = static_cast<std::uint8_t>(shortZoneList[bags + 4] - 1);
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    for (const Row& row : {Row{"a chunk after the presets", withChunkAfter},
                           Row{"cut short", truncated}, Row{"no RIFF form", notRiff},
                           Row{"empty", {}}, Row{"zones past the end", zonesPastTheEnd},
                           Row{"a zone list of part records", shortZoneList}}) {
        SCOPED_TRACE(row.what);
        const fs::path file = folder.path() / "font.sf2";
        ASSERT_TRUE(mediagen::writeBytes(file.string(), row.bytes));
        EXPECT_FALSE(subsetOf(file, Programs().set(0)));
    }
}

} // namespace
