// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaNumbers.h"
#include "mm/fake/RecordingMci.h"
#include "res/Resources.h"
#include "support/headless/DialogHarness.h"
#include "support/sound/SoundFixture.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using testing_support::SoundFixture;

namespace {

constexpr std::size_t kSecond = SoundFixture::kRate;

// Three short songs, one of each kind, as a song list names them.
struct Song {
    std::string name;
    std::string typeClause;
};

std::vector<Song> makeSongs(SoundFixture& sound) {
    sound.indexWav("haru.wav", 0.6);
    sound.toneMp3("natsu.mp3", 0.7);
    sound.tuneMidi("yoru.mid", 3);
    return {{"haru.wav", " type waveaudio alias WaveFile"},
            {"natsu.mp3", " type mpegvideo alias WaveFile"},
            {"yoru.mid", " type sequencer alias WaveFile"}};
}

// The command strings the player dialog sends when a song is over (or PLAY is pressed): the
// stop-and-close pair, then open, seek to 0 and play with notify for the next song, if any.
void startNextSong(SoundFixture& sound, const std::vector<Song>& songs, std::size_t& next) {
    EXPECT_EQ(sound.send("stop  WaveFile"), next == 0 ? mm::MCIERR_INVALID_DEVICE_NAME : 0u);
    EXPECT_EQ(sound.send("close WaveFile"), next == 0 ? mm::MCIERR_INVALID_DEVICE_NAME : 0u);
    if (next >= songs.size())
        return;
    const auto& song = songs[next++];
    ASSERT_EQ(sound.send("open " + song.name + song.typeClause), 0u) << song.name;
    EXPECT_EQ(sound.send("seek WaveFile to 0"), 0u);
    EXPECT_EQ(sound.send("play WaveFile notify"), 0u);
}

// The list played to its end through the command flow of the player: one completion with code 1
// per song, none lost, none of another code, and each song following the last without a gap.
TEST(WholeList, PlaysEverySongWithOneCompletionEachAndNoGap) {
    SoundFixture sound;
    auto songs = makeSongs(sound);
    std::size_t next = 0;
    startNextSong(sound, songs, next);
    std::vector<ui::Message> completions;
    std::vector<std::int64_t> gaps;
    for (int step = 0; step < 1000 && completions.size() < songs.size(); ++step) {
        sound.advance(kSecond / 20);
        for (const auto& message : sound.posted.take()) {
            completions.push_back(message);
            ASSERT_EQ(message.wParam, 1u);
            auto counters = sound.mci.engine().counters();
            startNextSong(sound, songs, next);
            if (next < songs.size() || completions.size() < songs.size()) {
                sound.advance(1);
                auto after = sound.mci.engine().counters();
                gaps.push_back(after.lastVoiceStart - counters.lastSongEnd);
            }
        }
    }
    ASSERT_EQ(completions.size(), songs.size());
    for (const auto& completion : completions)
        EXPECT_EQ(completion, (ui::Message{mm::MM_MCINOTIFY, 1, 1}));
    EXPECT_EQ(gaps, (std::vector<std::int64_t>{0, 0}));
    sound.advance(kSecond);
    EXPECT_TRUE(sound.posted.take().empty());
    EXPECT_EQ(sound.mci.openDevices(), 0u);
    // The WAV came out whole and in order: every frame once.
    auto indices = sound.capturedIndices();
    std::int64_t expected = 0;
    for (std::size_t at = 0; at < indices.size() && expected < std::llround(0.6 * kSecond); ++at)
        ASSERT_EQ(indices[at], expected++) << "output frame " << at;
}

// The same list through the real player dialog: PLAY, then the completions drive it. Enable
// once the dialog's playback handlers are in.
TEST(WholeList, PlaysThroughThePlayerDialog) {
    SoundFixture sound;
    auto songs = makeSongs(sound);
    {
        std::ofstream list(sound.folder.file("uta.uta"));
        int number = 1;
        for (const auto& song : songs)
            list << "No: " << number++ << "\nTITLE: " << song.name << "\nPRICE: 1\n";
    }
    testing_support::DialogHarness harness;
    mm::fake::RecordingMci recording(&harness.log, &sound.mci);
    services::ScopedServices installed(harness.servicesWithMci(recording));

    auto successfulOpens = [&] {
        int count = 0;
        for (const auto& call : recording.calls())
            if (call.command.rfind("open ", 0) == 0 && call.result == 0)
                ++count;
        return count;
    };
    int nextSong = 0;
    harness.runPlayer({
        [](auto& host, auto&) { host.click(res::IDC_DEFAULT_LIST); },
        [](auto& host, auto&) { host.click(res::IDC_PLAY); },
        [&](auto& host, auto& dialog) {
            for (int step = 0; step < 1000; ++step) {
                sound.advance(kSecond / 20);
                host.processPending();
                if (successfulOpens() == 3 && !sound.mci.engine().isPlaying())
                    break;
            }
            sound.advance(kSecond / 20);
            host.processPending();
            nextSong = dialog.m_nNextSong;
        },
    });
    std::vector<std::string> opens;
    for (const auto& call : recording.calls())
        if (call.command.rfind("open ", 0) == 0)
            opens.push_back(call.command);
    ASSERT_EQ(opens.size(), 3u);
    for (std::size_t index = 0; index < songs.size(); ++index)
        EXPECT_EQ(opens[index], "open " + songs[index].name + songs[index].typeClause);
    EXPECT_EQ(successfulOpens(), 3);
    EXPECT_EQ(nextSong, 4);
}

} // namespace
