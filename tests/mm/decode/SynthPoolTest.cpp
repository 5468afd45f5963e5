// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SynthPool.h"

#include "support/Fifo.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"

#include <atomic>
#include <cstdio>
#include <fluidsynth.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A rate no other test asks for, so that the pool has no synthesizer ready and must load one.
constexpr int kUnusedRate = 12345;

TEST(SynthPool, ASoundFontThatIsNoRegularFileIsRefusedWithItsNameAndReason) {
    testing_support::TempDirectory folder;
    fs::path fifo = folder.path() / "font.sf2";
    testing_support::makeFifo(fifo);
    fs::create_directory(folder.path() / "folder.sf2");
    struct Row {
        fs::path font;
        const char* reason;
    };
    for (const Row& row :
         {Row{fifo, "Invalid argument"}, Row{folder.path() / "folder.sf2", "Is a directory"},
          Row{folder.path() / "missing.sf2", "No such file or directory"}}) {
        SCOPED_TRACE(row.font);
        testing_support::ScopedEnvironmentVariable font("SORVANTI_SOUNDFONT", row.font.string());
        EXPECT_EQ(mm::decode::SynthPool::soundFontPath(), std::nullopt);
        std::string error;
        mm::decode::SynthPool::Lease lease;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), fifo, [&] {
            lease = mm::decode::SynthPool::instance().acquire(kUnusedRate, {}, error);
        }));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lease, nullptr);
        EXPECT_EQ(error, "cannot read the SoundFont " + row.font.string() +
                             " named by SORVANTI_SOUNDFONT: " + row.reason);
    }
}

// The SoundFont's name is swapped for a FIFO and back again while synthesizers load: each load
// either gets the file or refuses the FIFO, and none of them ever blocks.
TEST(SynthPool, ASoundFontSwappedForAFifoNeverBlocks) {
    auto system = mm::decode::SynthPool::soundFontPath();
    if (!system)
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    testing_support::TempDirectory folder;
    const fs::path font = folder.path() / "font.sf2";
    const fs::path real = folder.path() / "real.sf2";
    const fs::path staged = folder.path() / "staged";
    fs::copy_file(*system, real);
    fs::copy_file(real, font);
    testing_support::ScopedEnvironmentVariable setting("SORVANTI_SOUNDFONT", font.string());
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    // Each swap is one rename, so the name always leads to one or the other.
    std::thread swapper([&] {
        for (bool fifo = true; !stop; fifo = !fifo) {
            ::unlink(staged.c_str());
            if (fifo ? ::mkfifo(staged.c_str(), 0600) != 0
                     : ::link(real.c_str(), staged.c_str()) != 0)
                continue;
            if (std::rename(staged.c_str(), font.c_str()) == 0)
                ++swaps;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    auto& pool = mm::decode::SynthPool::instance();
    int loaded = 0;
    int refused = 0;
    for (int round = 0; round < 24 && !testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE(round);
        // A rate of its own each round, so that every round loads the SoundFont anew.
        const int rate = kUnusedRate + 1 + round;
        std::string error;
        mm::decode::SynthPool::Lease lease;
        testing::internal::CaptureStderr();
        const bool returned = testing_support::returnsWithin(
            std::chrono::seconds(10), font, [&] { lease = pool.acquire(rate, {}, error); });
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(returned);
        if (lease) {
            ++loaded;
        } else {
            ++refused;
            EXPECT_EQ(error, "cannot read the SoundFont " + font.string() +
                                 " named by SORVANTI_SOUNDFONT: Invalid argument");
        }
        lease.reset();
        pool.expect(rate, [] { return mm::decode::Programs(); }); // and freed again
        pool.settle();
    }
    stop = true;
    swapper.join();
    EXPECT_GT(swaps.load(), 24);
    EXPECT_EQ(loaded + refused, 24);
    EXPECT_EQ(pool.loaded(), 0u);
}

// Which of some programs' presets (bank 0) a lent synthesizer holds.
mm::decode::Programs presetsHeld(const mm::decode::SynthPool::Lease& lease) {
    mm::decode::Programs held;
    fluid_sfont_t* font = fluid_synth_get_sfont(lease.get(), 0);
    for (int program : {0, 25, 48, 73})
        if (font && fluid_sfont_get_preset(font, 0, program))
            held.set(static_cast<std::size_t>(program));
    return held;
}

// A synthesizer holds the presets of the programs its songs choose: the list's, when the list's
// survey loaded it; the list's and the song's, when a song chooses one the list's songs do not,
// which then has a synthesizer of its own instead of the list's.
TEST(SynthPool, ASynthesizerHoldsThePresetsOfItsSongsPrograms) {
    if (!mm::decode::SynthPool::soundFontPath())
        GTEST_SKIP() << "no General MIDI SoundFont installed";
    using mm::decode::Programs;
    auto& pool = mm::decode::SynthPool::instance();
    const int rate = kUnusedRate - 1;
    auto programs = [](std::initializer_list<int> numbers) {
        Programs set;
        for (int number : numbers)
            set.set(static_cast<std::size_t>(number));
        return set;
    };
    struct Row {
        const char* what;
        Programs list;
        Programs song;
        Programs held;
    };
    // Synthesizers left by other tests, at any rate, go first.
    pool.expect(rate, [] { return Programs(); });
    pool.settle();
    ASSERT_EQ(pool.loaded(), 0u);
    for (const Row& row : {
             Row{"the list's programs", programs({48}), programs({48}), programs({0, 48})},
             Row{"a program the list lacks", programs({73}), programs({48}), programs({0, 48, 73})},
             Row{"program 0 alone", programs({0}), programs({}), programs({0})},
         }) {
        SCOPED_TRACE(row.what);
        pool.expect(rate, [&] { return row.list; });
        pool.settle();
        EXPECT_EQ(pool.loaded(), 1u);
        std::string error;
        auto lease = pool.acquire(rate, row.song, error);
        ASSERT_NE(lease, nullptr) << error;
        EXPECT_EQ(presetsHeld(lease), row.held);
        EXPECT_EQ(pool.loaded(), 1u); // the list's own went when a new one stood in for it
        lease.reset();
        pool.expect(rate, [] { return Programs(); });
        pool.settle();
        EXPECT_EQ(pool.loaded(), 0u);
    }
}

} // namespace
