// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/MidiSong.h"

#include <gtest/gtest.h>

using mm::decode::parseMidiSong;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes chunk(const char* tag, const Bytes& body) {
    Bytes out(tag, tag + 4);
    auto size = static_cast<std::uint32_t>(body.size());
    out.insert(out.end(),
               {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes midiFile(int format, const std::vector<Bytes>& tracks, std::uint8_t divisionHigh = 0x01,
               std::uint8_t divisionLow = 0xE0) {
    Bytes file =
        chunk("MThd", {0, static_cast<std::uint8_t>(format), 0,
                       static_cast<std::uint8_t>(tracks.size()), divisionHigh, divisionLow});
    for (const auto& track : tracks) {
        auto body = chunk("MTrk", track);
        file.insert(file.end(), body.begin(), body.end());
    }
    return file;
}

constexpr int kRate = 44100;

// 480 ticks a quarter note. A quarter at 120 a minute, then the tempo doubles for the next.
const Bytes kTempoTrack{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,       // 500000 us a quarter
                        0x00, 0x90, 60,   100,                          // note on at 0
                        0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, // tempo 250000 at 480
                        0x00, 0x80, 60,   0,                            // note off at 480
                        0x83, 0x60, 0x90, 64,   100,                    // note on at 960
                        0x00, 64,   0,                                  // running status: off
                        0x00, 0xFF, 0x2F, 0x00};

TEST(MidiSong, TimesEventsThroughTheTempoMap) {
    std::string error;
    auto song = parseMidiSong(midiFile(0, {kTempoTrack}), kRate, error);
    ASSERT_TRUE(song) << error;
    ASSERT_EQ(song->events.size(), 4u);
    EXPECT_EQ(song->events[0].frame, 0);
    EXPECT_EQ(song->events[1].frame, kRate / 2);     // 0.5 s
    EXPECT_EQ(song->events[2].frame, kRate * 3 / 4); // + 0.25 s
    EXPECT_EQ(song->events[3].status, 0x90);         // running status kept
    EXPECT_EQ(song->events[3].data2, 0);
    EXPECT_EQ(song->lengthFrames, kRate * 3 / 4);
}

TEST(MidiSong, MergesTracksAndUnwrapsRmid) {
    Bytes conductor{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00}; // 1 s
    Bytes notes{0x83, 0x60, 0x91, 70, 90, 0x83, 0x60, 0x81, 70, 0, 0x00, 0xFF, 0x2F, 0x00};
    auto smf = midiFile(1, {conductor, notes});
    Bytes rmid{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'};
    auto size = static_cast<std::uint32_t>(smf.size());
    rmid.insert(rmid.end(),
                {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)});
    rmid.insert(rmid.end(), smf.begin(), smf.end());
    for (const auto& bytes : {smf, rmid}) {
        std::string error;
        auto song = parseMidiSong(bytes, kRate, error);
        ASSERT_TRUE(song) << error;
        ASSERT_EQ(song->events.size(), 2u);
        EXPECT_EQ(song->events[0].frame, kRate);
        EXPECT_EQ(song->events[1].frame, 2 * kRate);
        EXPECT_EQ(song->lengthFrames, 2 * kRate);
    }
}

struct BadFile {
    const char* name;
    Bytes bytes;
};

void PrintTo(const BadFile& row, std::ostream* out) {
    *out << row.name;
}

// A track of `events` program changes in running status, two bytes each: the densest a file can
// be, and what a hostile file uses to make an open cost much more than its size.
Bytes denseTrack(std::size_t events) {
    Bytes track{0x00, 0xC0, 0x00};
    track.reserve(events * 2 + 4);
    for (std::size_t event = 1; event < events; ++event)
        track.insert(track.end(), {0x00, 0x01});
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    return track;
}

TEST(MidiSong, TheEventBudgetCoversAllTracksTogether) {
    // Five tracks well within the budget each, past it together (2.25 million events).
    std::string error;
    EXPECT_FALSE(
        parseMidiSong(midiFile(1, std::vector<Bytes>(5, denseTrack(450'000))), kRate, error));
    EXPECT_EQ(error, "too many MIDI events (budget 2 M)");
    // Within the budget together: every event is kept, merged in time order.
    error.clear();
    auto song = parseMidiSong(midiFile(1, std::vector<Bytes>(3, denseTrack(1'000))), kRate, error);
    ASSERT_TRUE(song) << error;
    EXPECT_EQ(song->events.size(), 3'000u);
    EXPECT_EQ(song->lengthFrames, 0);
}

class RefusesBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(RefusesBadFile, WithAReason) {
    std::string error;
    EXPECT_FALSE(parseMidiSong(GetParam().bytes, kRate, error));
    EXPECT_FALSE(error.empty());
}

Bytes cut(Bytes bytes, std::size_t less) {
    bytes.resize(bytes.size() - less);
    return bytes;
}

Bytes withLength(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusesBadFile,
    testing::Values(BadFile{"Empty", {}},
                    BadFile{"NotMidi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
                    BadFile{"CutInsideTrack", cut(midiFile(0, {kTempoTrack}), 5)},
                    BadFile{"TrackClaimsMore", withLength(midiFile(0, {kTempoTrack}), 19, 0x7F)},
                    BadFile{"DataWithoutStatus", midiFile(0, {{0x00, 60, 100}})},
                    BadFile{"EventCutShort", midiFile(0, {{0x00, 0x90, 60}})},
                    BadFile{"MetaRunsPast", midiFile(0, {{0x00, 0xFF, 0x01, 0x20, 'a'}})},
                    BadFile{"UnknownFormat", midiFile(3, {kTempoTrack})},
                    BadFile{"MissingTracks",
                            cut(midiFile(1, {kTempoTrack, kTempoTrack}), kTempoTrack.size() + 8)},
                    // One tick a quarter note at the slowest tempo, and an event 2^28 ticks on:
                    // thousands of years, whose frame count overflowed later.
                    BadFile{"EndsPastAnyPosition",
                            midiFile(0,
                                     {{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                       0x7F, 0xFF, 0x2F, 0x00}},
                                     0x00, 0x01)}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
