// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/SongOpenFailure.h"

#include "mm/MultimediaNumbers.h"
#include "support/Fifo.h"
#include "support/FifoSwapper.h"
#include "support/sound/SoundFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing_support::SoundFixture;

namespace {

namespace fs = std::filesystem;

TEST(SongOpenFailure, IsOneLineWithTheNameAsGivenEveryFileTriedAndTheReason) {
    using mm::mci::songOpenFailureLine;
    EXPECT_EQ(songOpenFailureLine(
                  {"Ongaku\\Yoru.MID", {"Ongaku\\Yoru.MID", "ongaku/yoru.mid"}, "not found", {}}),
              "sorvanti: song Ongaku\\Yoru.MID: not found (tried Ongaku\\Yoru.MID, "
              "ongaku/yoru.mid)\n");
    EXPECT_EQ(songOpenFailureLine({"a.wav", {}, "not a regular file", {}}),
              "sorvanti: song a.wav: not a regular file\n");
    EXPECT_EQ(songOpenFailureLine({"C:\\a.wav",
                                   {"C:\\a.wav", "/m/a.wav"},
                                   "not found",
                                   "map the drive in ~/.config/sorvanti/drives"}),
              "sorvanti: song C:\\a.wav: not found (tried C:\\a.wav, /m/a.wav); map the drive "
              "in ~/.config/sorvanti/drives\n");
}

// A format 0 MIDI file of one track of `events` program changes in running status.
std::string denseMidi(std::size_t events) {
    std::string track{'\x00', '\xC0', '\x00'};
    for (std::size_t event = 1; event < events; ++event)
        track += std::string{'\x00', '\x01'};
    track += std::string{'\x00', '\xFF', '\x2F', '\x00'};
    auto bigEndian = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int at = bytes - 1; at >= 0; --at)
            out += static_cast<char>((value >> (8 * at)) & 0xFF);
        return out;
    };
    return "MThd" + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(96, 2) +
           "MTrk" + bigEndian(static_cast<std::uint32_t>(track.size()), 4) + track;
}

class SongOpenFailureLines : public testing::Test {
protected:
    SoundFixture sound;
};

// Each song that does not open names itself once on stderr with why; the player's box (the
// caller's) is all the user sees otherwise.
TEST_F(SongOpenFailureLines, EachFailedOpenSaysWhyOnce) {
    testing_support::makeFifo(sound.folder.file("fifo.wav"));
    fs::create_directory(sound.folder.file("folder.mid"));
    testing_support::writeFile(sound.folder.file("junk.wav"), "not a sound at all");
    testing_support::writeFile(sound.folder.file("dense.mid"), denseMidi(2'100'000));
    struct Row {
        std::string command;
        std::string line;
    };
    const Row rows[] = {
        {"open missing.wav type waveaudio alias WaveFile",
         "sorvanti: song missing.wav: not found (tried missing.wav)\n"},
        {"open fifo.wav type waveaudio alias WaveFile",
         "sorvanti: song fifo.wav: not a regular file (tried fifo.wav)\n"},
        {"open folder.mid type sequencer alias WaveFile",
         "sorvanti: song folder.mid: not a regular file (tried folder.mid)\n"},
        {"open dense.mid type sequencer alias WaveFile",
         "sorvanti: song dense.mid: too many MIDI events (budget 2 M) (tried dense.mid)\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        testing::internal::CaptureStderr();
        EXPECT_NE(sound.send(row.command), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.line);
    }
    // An unknown format, with or without a type.
    for (const char* command : {"open junk.wav type waveaudio alias WaveFile", "open junk.wav"}) {
        SCOPED_TRACE(command);
        testing::internal::CaptureStderr();
        EXPECT_NE(sound.send(command), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "sorvanti: song junk.wav: unknown format (tried junk.wav)\n");
    }
    // A song that opens says nothing.
    sound.toneWav("tone.wav", 0.1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(sound.send("open tone.wav type waveaudio alias WaveFile"), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The song's name goes back and forth between a sound file and a FIFO while the player opens it,
// with and without a type (the type then comes from the file's first bytes): every open plays
// the file that was there or refuses the FIFO, none ever waits on it.
TEST_F(SongOpenFailureLines, ASongSwappedForAFifoIsNeverWaitedOn) {
    sound.toneWav("tone.wav", 0.05);
    const std::string wave = testing_support::readFile(sound.folder.file("tone.wav"));
    struct Row {
        const char* name;
        std::string open;
        std::string close;
    };
    for (const Row& row :
         {Row{"song.wav", "open song.wav type waveaudio alias WaveFile", "close WaveFile"},
          Row{"song.dat", "open song.dat", "close song.dat"}}) {
        SCOPED_TRACE(row.name);
        testing_support::FifoSwapper swapper(sound.folder.file(row.name), wave);
        long opened = 0;
        long refused = 0;
        long rounds = 0;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(testing_support::roundsReturnWhileSwapping(
            swapper, std::chrono::milliseconds(1000), std::chrono::seconds(10), rounds, [&] {
                if (sound.send(row.open) == 0) {
                    ++opened;
                    EXPECT_EQ(sound.send(row.close), 0u);
                } else
                    ++refused;
            }));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_GT(opened, 0) << rounds << " rounds";
        EXPECT_GT(refused, 0) << rounds << " rounds";
        // One line for each refusal, each for the FIFO.
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), refused);
        EXPECT_EQ(told.find("not a regular file") == std::string::npos, refused == 0);
    }
}

} // namespace
