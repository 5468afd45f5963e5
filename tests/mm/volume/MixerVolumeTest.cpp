// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/MixerVolume.h"

#include "mm/volume/MixerElementChoice.h"
#include "mm/volume/VolumeMapping.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace mm::volume;

// A mixer control in memory, moved by "another program" through levels.
struct ControlState {
    // 88 levels stand for the 65536 values of a channel, so one step covers about 753 of them and
    // a level alone can't give back the exact value written.
    MixerRange range{0, 87};
    MixerChannels channels = MixerChannels::Stereo;
    MixerLevels levels{87, 87};
    bool failReads = false;
    bool failWrites = false;
    // Holds every attempted write, refused ones included, in order.
    std::vector<MixerLevels> writes;
};

// Keeps no levels of its own: it works on the ControlState of the fixture, so a test can still
// move the levels or switch on failures after the control has been handed to the MixerVolume.
class FakeControl : public MixerControl {
public:
    explicit FakeControl(ControlState& state) : m_state(state) {}
    std::string name() const override { return "Master"; }
    MixerRange range() const override { return m_state.range; }
    MixerChannels channels() const override { return m_state.channels; }
    bool read(MixerLevels& levels) override {
        if (m_state.failReads)
            return false;
        levels = m_state.levels;
        return true;
    }
    bool write(const MixerLevels& levels) override {
        m_state.writes.push_back(levels);
        if (m_state.failWrites)
            return false;
        // A mono control has one level, so the left one is kept for both channels and a differing
        // right one is lost.
        m_state.levels = m_state.channels == MixerChannels::Mono
                             ? MixerLevels{levels.left, levels.left}
                             : levels;
        return true;
    }

private:
    ControlState& m_state;
};

// The state is declared before the volume because the control inside the volume refers to it: it
// is built first and destroyed last.
struct Fixture {
    ControlState state;
    MixerVolume volume{std::make_unique<FakeControl>(state)};

    std::uint32_t get() {
        // Starts from a value no test expects, so a getVolume that reports success without storing
        // anything is noticed.
        std::uint32_t packed = 0xDEADBEEF;
        EXPECT_EQ(volume.getVolume(packed), mm::MMSYSERR_NOERROR);
        return packed;
    }
};

// The low word is the left channel and the high word the right: 0x12345678 is left 0x5678, right
// 0x1234. The others cover both ends, one channel silent, and a left value of 1, far below one
// step of the control.
const std::uint32_t kValues[] = {0x12345678, 0x0000FFFF, 0xFFFF0000, 0x00000001,
                                 0xFFFFFFFF, 0x00000000, 0x80007FFF};

TEST(MixerVolume, ReadsBackWhatWasWrittenOnACoarseControl) {
    for (auto channels : {MixerChannels::Stereo, MixerChannels::Mono}) {
        Fixture fixture;
        // The kind is changed after the MixerVolume was built, so the volume has to ask the
        // control for it later than in its constructor. With 0xFFFF0000, writing stereo levels
        // would leave the mono control at 0 instead of 87.
        fixture.state.channels = channels;
        for (auto packed : kValues) {
            ASSERT_EQ(fixture.volume.setVolume(packed), mm::MMSYSERR_NOERROR);
            EXPECT_EQ(fixture.get(), packed);
            EXPECT_EQ(fixture.state.levels, toMixerLevels(packed, fixture.state.range, channels));
        }
    }
}

// Nothing has been written yet, so the value comes from the levels alone. 87 is three times 29,
// which makes thirds exact: 29 * 65535 / 87 is 21845, or 0x5555, and 58 gives 0xAAAA.
TEST(MixerVolume, StartupReadMapsTheControlsLevels) {
    Fixture fixture;
    fixture.state.levels = {0, 87};
    EXPECT_EQ(fixture.get(), 0xFFFF0000u);
    fixture.state.levels = {29, 58};
    EXPECT_EQ(fixture.get(), 0xAAAA5555u);
}

// The exact value written counts only while the control still holds the levels it was turned into.
// Once they differ, the levels are mapped instead: left 87 and right 0 give 0x0000FFFF.
TEST(MixerVolume, AnotherProgramsChangeIsReadAsTheControlHoldsIt) {
    Fixture fixture;
    fixture.volume.setVolume(0x12345678);
    fixture.state.levels = {87, 0};
    EXPECT_EQ(fixture.get(), 0x0000FFFFu);
}

TEST(MixerVolume, MonoControlSetsBothChannelsToTheLouder) {
    Fixture fixture;
    fixture.state.channels = MixerChannels::Mono;
    fixture.volume.setVolume(0x0000FFFF);
    ASSERT_EQ(fixture.state.writes.size(), 1u);
    EXPECT_EQ(fixture.state.writes.back(), (MixerLevels{87, 87}));
    // Here the right channel is the louder, 0x4000 against 0x1000, so taking the left one would
    // fail.
    fixture.volume.setVolume(0x40001000);
    EXPECT_EQ(fixture.state.writes.back().left, toMixerLevel(0x4000, fixture.state.range));
    // Moved elsewhere, a mono control reads as the same level on both channels.
    fixture.state.levels = {29, 29};
    EXPECT_EQ(fixture.get(), 0x55555555u);
}

// The value kept for reading back may change only after the control accepts a write. Otherwise the
// refused 0x0000FFFF would be compared with, or returned for, levels that still belong to
// 0x12345678.
TEST(MixerVolume, RefusedWriteIsReportedAndNotReadBack) {
    Fixture fixture;
    fixture.volume.setVolume(0x12345678);
    fixture.state.failWrites = true;
    EXPECT_NE(fixture.volume.setVolume(0x0000FFFF), mm::MMSYSERR_NOERROR);
    // The control still holds what the last accepted write gave it.
    EXPECT_EQ(fixture.get(), 0x12345678u);
}

TEST(MixerVolume, UnreadableControlLeavesTheValueAlone) {
    Fixture fixture;
    fixture.state.failReads = true;
    std::uint32_t packed = 0xFFFFFFFF;
    EXPECT_NE(fixture.volume.getVolume(packed), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(packed, 0xFFFFFFFFu);
}

struct ChoiceCase {
    const char* name;
    std::vector<MixerElementInfo> elements;
    // The position in the elements list, not the element's own mixer index; empty when no element
    // has a playback volume.
    std::optional<std::size_t> chosen;
};

// In "lowest index" the Master with index 0 stands second, so position 1 is expected. In "master
// without volume" PCM wins over the Speaker listed before it. In "names are exact" neither name is
// Master, so the first usable element, position 0, is taken.
TEST(MixerElementChoice, MasterThenPcmThenFirstWithAPlaybackVolume) {
    const ChoiceCase cases[] = {
        {"master wins", {{"PCM", 0, true}, {"Master", 0, true}, {"Headphone", 0, true}}, 1},
        {"pcm without master", {{"Headphone", 0, true}, {"PCM", 0, true}}, 1},
        {"master without volume",
         {{"Master", 0, false}, {"Speaker", 0, true}, {"PCM", 0, true}},
         2},
        {"first with a volume", {{"Capture", 0, false}, {"Speaker", 0, true}}, 1},
        {"lowest index", {{"Master", 1, true}, {"Master", 0, true}}, 1},
        {"names are exact", {{"Master Mono", 0, true}, {"master", 0, true}}, 0},
        {"none", {{"Capture", 0, false}}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const auto& row : cases)
        EXPECT_EQ(chooseOutputElement(row.elements), row.chosen) << row.name;
}

} // namespace
