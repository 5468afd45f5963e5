// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MediaOpener.h"

#include "support/Fifo.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

using mm::mci::DeviceType;

// The libraries open a song by its name themselves: a FIFO named like a song would block them
// until a writer came, with the window waiting on the open.
TEST(MediaOpener, AFifoNamedLikeASongIsUnreadableForEveryDevice) {
    testing_support::TempDirectory folder;
    auto fifo = folder.path() / "song.wav";
    testing_support::makeFifo(fifo);
    for (DeviceType type : {DeviceType::WaveAudio, DeviceType::MpegVideo, DeviceType::Sequencer}) {
        SCOPED_TRACE(static_cast<int>(type));
        mm::decode::OpenedDecoder opened;
        EXPECT_TRUE(testing_support::returnsWithin(std::chrono::seconds(5), fifo, [&] {
            opened = mm::mci::openMedia(type, fifo.string(), 44100);
        }));
        EXPECT_EQ(opened.decoder, nullptr);
        EXPECT_EQ(opened.error, mm::decode::OpenError::Unreadable);
    }
}

} // namespace
