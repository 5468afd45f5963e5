// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MultimediaNumbers.h"
#include "support/sound/SoundFixture.h"

#include <gtest/gtest.h>

using namespace mm;
using namespace mm::mci;
using testing_support::SoundFixture;

namespace {

// Plays a one-second tone through commands and checks the notify message: when it is posted, which
// code and device id it carries, and to which window it goes. Sound moves only as far as the tests
// drive it, mostly through advance, which returns the frames it rendered, so points in time can be
// checked to the frame. Taking posted messages also removes them, so a later empty take proves
// that nothing new came.
constexpr std::size_t kSecond = SoundFixture::kRate;

// Reduces messages to their codes, kept in wParam, so a test can compare a whole sequence at once.
// A message with another id fails the test but is still listed.
std::vector<unsigned> codes(const std::vector<ui::Message>& messages) {
    std::vector<unsigned> out;
    for (const auto& message : messages) {
        EXPECT_EQ(message.id, mm::MM_MCINOTIFY);
        out.push_back(static_cast<unsigned>(message.wParam));
    }
    return out;
}

class CompletionTest : public testing::Test {
protected:
    void SetUp() override {
        sound.toneWav("song.wav", 1.0);
        // Without this device no test below means anything, and a failed assertion in SetUp keeps
        // the test body from running.
        ASSERT_EQ(sound.send("open song.wav type waveaudio alias WaveFile"), 0u);
    }
    SoundFixture sound;
};

TEST_F(CompletionTest, PostedOnceWhenTheLastFrameHasGoneOut) {
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    std::size_t rendered = 0;
    while (sound.posted.take().empty() && rendered <= 2 * kSecond) {
        rendered += sound.advance(kSecond / 7);
        // Checked only short of the end, because this take would swallow the message that the loop
        // condition is waiting for.
        if (rendered < kSecond) {
            EXPECT_TRUE(sound.posted.take().empty()) << "posted before the end, at " << rendered;
        }
    }
    EXPECT_EQ(rendered, kSecond); // not a frame more, not a frame less
    // Another second of playing shows that the completion does not come twice.
    sound.advance(kSecond);
    EXPECT_TRUE(sound.posted.take().empty());
    EXPECT_EQ(sound.status("status WaveFile mode"), "stopped");
}

// What cuts a play short, and the code its completion then carries.
struct CutCase {
    const char* name;
    std::vector<const char*> commands;
    std::vector<unsigned> expected; // codes posted by the commands, then by playing on
};

// GoogleTest finds this by argument lookup and prints the row's name in failures, so it has to
// stay in the namespace of CutCase.
void PrintTo(const CutCase& row, std::ostream* out) {
    *out << row.name;
}

class CutShort : public CompletionTest, public testing::WithParamInterface<CutCase> {};

TEST_P(CutShort, PostsTheRightCodes) {
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    // A quarter of a second in, the commands meet a play that is still running.
    sound.advance(kSecond / 4);
    for (const char* command : GetParam().commands)
        EXPECT_EQ(sound.send(command), 0u) << command;
    // Taken before playing on, so codes caused by the commands stand ahead of those from the end
    // of the song.
    auto posted = sound.posted.take();
    // Plays out whatever the commands left running. After a close there is no device and the loop
    // is skipped; a sink that renders nothing ends it too.
    while (sound.mci.openDevices() > 0 && sound.mci.engine().isPlaying())
        if (sound.advance(kSecond) == 0)
            break;
    sound.advance(kSecond / 10);
    auto after = sound.posted.take();
    posted.insert(posted.end(), after.begin(), after.end());
    EXPECT_EQ(codes(posted), GetParam().expected);
}

// Only a new play with notify supersedes the old one: its row expects that code, then 1 for its
// own normal end. A plain play aborts the old notification and posts nothing itself. Pause and
// resume keep the notification pending, so a single 1 follows.
INSTANTIATE_TEST_SUITE_P(
    Commands, CutShort,
    testing::Values(
        CutCase{"StopAndClose", {"stop  WaveFile", "close WaveFile"}, {MCI_NOTIFY_ABORTED}},
        CutCase{"CloseAlone", {"close WaveFile"}, {MCI_NOTIFY_ABORTED}},
        CutCase{"Seek", {"seek WaveFile to 0"}, {MCI_NOTIFY_ABORTED}},
        CutCase{"NewPlayWithNotify", {"play WaveFile notify"}, {MCI_NOTIFY_SUPERSEDED, 1}},
        CutCase{"PlainPlay", {"play WaveFile"}, {MCI_NOTIFY_ABORTED}},
        CutCase{"PauseAndResume", {"pause WaveFile", "resume WaveFile"}, {1}},
        CutCase{"PauseThenStop", {"pause WaveFile", "stop  WaveFile"}, {MCI_NOTIFY_ABORTED}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CompletionTest, CarriesTheDeviceIdAndGoesToTheWindowOfThePlay) {
    testing_support::PostedMessages other;
    ASSERT_EQ(sound.mci.sendString("play WaveFile notify", other.window()), 0u);
    while (other.take().empty() && sound.advance(kSecond) > 0) {
    }
    sound.advance(1);
    EXPECT_TRUE(sound.posted.take().empty());
    // The first play left the device at its end, where a new play would complete at once.
    ASSERT_EQ(sound.send("seek WaveFile to start"), 0u);
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    auto posted = sound.runUntilPosted(2 * kSecond);
    ASSERT_EQ(posted.size(), 1u);
    // The first 1 is the code for a normal end, the second the id of the only open device.
    EXPECT_EQ(posted[0], (ui::Message{mm::MM_MCINOTIFY, 1, 1}));
}

TEST_F(CompletionTest, PlayAtTheEndCompletesAtOnce) {
    ASSERT_EQ(sound.send("seek WaveFile to end"), 0u);
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    // One frame is enough to bring the completion out, as nothing is left to play.
    sound.advance(1);
    EXPECT_EQ(codes(sound.posted.take()), std::vector<unsigned>{1});
}

TEST_F(CompletionTest, PlayWaitReturnsAfterTheEnd) {
    // With wait the call returns only when the play is over, so the test never advances the sound
    // itself.
    ASSERT_EQ(sound.send("play WaveFile from 500 notify wait"), 0u);
    EXPECT_EQ(sound.status("status WaveFile position"), "1000");
    EXPECT_EQ(codes(sound.posted.take()), std::vector<unsigned>{1});
}

TEST_F(CompletionTest, PlayFromToStopsAtTheGivenPosition) {
    ASSERT_EQ(sound.send("play WaveFile from 200 to 700 notify"), 0u);
    std::size_t rendered = 0;
    while (sound.posted.take().empty() && rendered <= kSecond)
        rendered += sound.advance(kSecond);
    // From 200 to 700 ms is 500 ms, half a second of frames, although each step asks for a whole
    // second.
    EXPECT_EQ(rendered, kSecond / 2);
    EXPECT_EQ(sound.status("status WaveFile position"), "700");
    // A range that runs backwards and an end beyond the 1000 ms of the song are both refused.
    EXPECT_EQ(sound.send("play WaveFile from 800 to 700"), MCIERR_OUTOFRANGE);
    EXPECT_EQ(sound.send("play WaveFile to 5000"), MCIERR_OUTOFRANGE);
}

} // namespace
