// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SynthPool.h"

#include "support/Fifo.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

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
            lease = mm::decode::SynthPool::instance().acquire(kUnusedRate, error);
        }));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(lease, nullptr);
        EXPECT_EQ(error, "cannot read the SoundFont " + row.font.string() +
                             " named by SORVANTI_SOUNDFONT: " + row.reason);
    }
}

} // namespace
