// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SynthPool.h"
#include "support/ScopedProcessState.h"
#include "support/sound/SoundFixture.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

using testing_support::SoundFixture;

namespace {

namespace fs = std::filesystem;

// Counts the opens of one file by anyone, as the kernel reports them.
class OpenCounter {
public:
    explicit OpenCounter(const fs::path& file) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, file.c_str(), IN_OPEN), 0);
    }
    ~OpenCounter() { ::close(m_fd); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    // The opens reported since the last call.
    int opens() {
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        int count = 0;
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

// A SoundFont of this test's own (a copy of the system's), so that only this process opens it.
class SoundFontOnDemand : public testing::Test {
protected:
    void SetUp() override {
        auto system = mm::decode::SynthPool::soundFontPath();
        if (!system)
            GTEST_SKIP() << "no General MIDI SoundFont installed";
        m_font = sound.folder.path() / "font.sf2";
        fs::copy_file(*system, m_font);
        m_setting.emplace("SORVANTI_SOUNDFONT", m_font.string());
        // Synthesizers other tests left behind go: the pool starts empty.
        mm::decode::SynthPool::instance().expect(SoundFixture::kRate,
                                                 [] { return mm::decode::Programs(); });
        pool().settle();
        ASSERT_EQ(pool().loaded(), 0u);
        m_opens.emplace(m_font);
    }

    static mm::decode::SynthPool& pool() { return mm::decode::SynthPool::instance(); }
    int fontOpens() { return m_opens->opens(); }

    SoundFixture sound;

private:
    fs::path m_font;
    std::optional<testing_support::ScopedEnvironmentVariable> m_setting;
    std::optional<OpenCounter> m_opens;
};

TEST_F(SoundFontOnDemand, AListWithoutMidiNeverOpensTheSoundFont) {
    const auto mp3 = sound.toneMp3("one.mp3", 0.5);
    const auto wav = sound.toneWav("two.wav", 0.5);
    // A song named without a known ending is looked into: this one is an MP3.
    fs::copy_file(mp3, sound.folder.path() / "three.song");
    sound.mci.expectSongs({mp3, wav, "three.song"});
    pool().settle();
    for (const auto& song : {mp3, wav, std::string("three.song")}) {
        SCOPED_TRACE(song);
        ASSERT_EQ(sound.send("open " + song + " alias Song"), 0u);
        ASSERT_EQ(sound.send("play Song"), 0u);
        sound.advance(SoundFixture::kRate / 10);
        ASSERT_EQ(sound.send("close Song"), 0u);
    }
    pool().settle();
    EXPECT_EQ(pool().loaded(), 0u);
    EXPECT_EQ(fontOpens(), 0);
}

// Whether FluidSynth's library is in this process.
bool synthesizerLibraryMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libfluidsynth") != std::string::npos)
            return true;
    return false;
}

// FluidSynth's library is opened for a list with MIDI only, like the SoundFont. Once opened it
// stays, so the run has a process of its own, where no other test has played MIDI.
TEST_F(SoundFontOnDemand, OnlyAListWithMidiOpensTheSynthesizerLibrary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto mp3 = sound.toneMp3("one.mp3", 0.5);
            sound.mci.expectSongs({mp3});
            ASSERT_EQ(sound.send("open " + mp3 + " alias Song"), 0u);
            ASSERT_EQ(sound.send("play Song"), 0u);
            sound.advance(SoundFixture::kRate / 10);
            ASSERT_EQ(sound.send("close Song"), 0u);
            pool().settle();
            const bool withoutMidi = synthesizerLibraryMapped();
            sound.mci.expectSongs({mp3, sound.tuneMidi("two.mid", 2)});
            pool().settle();
            const bool withMidi = synthesizerLibraryMapped();
            std::fprintf(stderr, "without MIDI %d, with MIDI %d\n", withoutMidi, withMidi);
            std::_Exit(!withoutMidi && withMidi ? 0 : 1);
        },
        testing::ExitedWithCode(0), "without MIDI 0, with MIDI 1");
}

TEST_F(SoundFontOnDemand, AListWithMidiHasItLoadedBeforeThatSongsTurnAndFreesItAfter) {
    const auto mp3 = sound.toneMp3("one.mp3", 0.5);
    const auto midi = sound.tuneMidi("two.mid", 2);
    fs::copy_file(midi, sound.folder.path() / "three.song");
    struct Row {
        const char* what;
        std::vector<std::string> songs;
    };
    for (const Row& row :
         {Row{"named .mid", {mp3, midi}}, Row{"by its content", {mp3, "three.song"}}}) {
        SCOPED_TRACE(row.what);
        sound.mci.expectSongs(row.songs);
        // The first song plays while the SoundFont loads.
        ASSERT_EQ(sound.send("open " + mp3 + " alias Song"), 0u);
        ASSERT_EQ(sound.send("play Song"), 0u);
        sound.advance(SoundFixture::kRate / 10);
        ASSERT_EQ(sound.send("close Song"), 0u);
        pool().settle();
        EXPECT_EQ(pool().loaded(), 1u);
        EXPECT_EQ(fontOpens(), 1);
        // The MIDI song's turn: the synthesizer is there, nothing more is loaded.
        ASSERT_EQ(sound.send("open " + row.songs[1] + " alias Song"), 0u);
        ASSERT_EQ(sound.send("play Song"), 0u);
        sound.advance(SoundFixture::kRate / 10);
        EXPECT_EQ(pool().loaded(), 1u);
        EXPECT_EQ(fontOpens(), 0);
        // A list without MIDI while the MIDI song still plays: freed once it closes.
        sound.mci.expectSongs({mp3});
        pool().settle();
        EXPECT_EQ(pool().loaded(), 1u);
        ASSERT_EQ(sound.send("close Song"), 0u);
        EXPECT_EQ(pool().loaded(), 0u);
    }
}

// A MIDI song of a list never told loads the SoundFont itself (the open waits for it).
TEST_F(SoundFontOnDemand, AMidiSongOpenedUnannouncedStillPlays) {
    const auto midi = sound.tuneMidi("tune.mid", 2);
    ASSERT_EQ(sound.send("open " + midi + " alias Song"), 0u);
    EXPECT_EQ(pool().loaded(), 1u);
    EXPECT_EQ(fontOpens(), 1);
    ASSERT_EQ(sound.send("close Song"), 0u);
}

} // namespace
