// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/MidiSong.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <utility>

namespace mm::decode {
namespace {

// Events of the whole song, all tracks together: more would be a hostile file (a long real song
// has a few hundred thousand). With the compact store below, an open then costs at most about
// 32 bytes per event (a track's entry and the song's), whatever the number of tracks.
constexpr std::size_t kMaxEvents = 2'000'000;
// MCI positions are 32-bit milliseconds: a song must end within them (49.7 days). Far-off events
// would otherwise make frame counts that overflow.
constexpr long double kMaxSeconds = 4294967.295L;

// One event of a track, 16 bytes: the song's frame is worked out only in the merge.
struct TimedEvent {
    std::uint64_t tick;
    std::uint32_t value; // microseconds per quarter note for a tempo, the sysex index for 0xF0
    std::uint8_t status; // 0 for a tempo change or an end of track
    std::uint8_t data1;
    std::uint8_t data2;
    bool isTempo;
};
static_assert(sizeof(TimedEvent) == 16);

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_at >= m_bytes.size(); }
    std::size_t left() const { return m_bytes.size() - m_at; }
    bool byte(std::uint8_t& value) {
        if (atEnd())
            return false;
        value = m_bytes[m_at++];
        return true;
    }
    bool peek(std::uint8_t& value) const {
        if (atEnd())
            return false;
        value = m_bytes[m_at];
        return true;
    }
    bool bigEndian(std::size_t count, std::uint32_t& value) {
        value = 0;
        for (std::size_t index = 0; index < count; ++index) {
            std::uint8_t next;
            if (!byte(next))
                return false;
            value = value << 8 | next;
        }
        return true;
    }
    bool variableLength(std::uint32_t& value) {
        value = 0;
        for (int index = 0; index < 4; ++index) {
            std::uint8_t next;
            if (!byte(next))
                return false;
            value = value << 7 | (next & 0x7Fu);
            if (!(next & 0x80u))
                return true;
        }
        return false;
    }
    bool tag(const char* expected) {
        if (left() < 4 || !std::equal(expected, expected + 4, m_bytes.begin() + m_at))
            return false;
        m_at += 4;
        return true;
    }
    bool skip(std::size_t count) {
        if (count > left())
            return false;
        m_at += count;
        return true;
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        auto part = m_bytes.subspan(m_at, count);
        m_at += count;
        return part;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// A RIFF RMID file carries the MIDI file in its "data" chunk.
std::span<const std::uint8_t> unwrapRmid(std::span<const std::uint8_t> bytes) {
    auto littleEndian = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    auto tagAt = [&](std::size_t at, const char* tag) {
        return std::equal(tag, tag + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (bytes.size() < 12 || !tagAt(0, "RIFF") || !tagAt(8, "RMID"))
        return bytes;
    std::size_t at = 12;
    while (bytes.size() - at >= 8) {
        std::uint32_t length = littleEndian(at + 4);
        if (length > bytes.size() - at - 8)
            return {};
        if (tagAt(at, "data"))
            return bytes.subspan(at + 8, length);
        at += 8 + length + (length & 1u);
        if (at > bytes.size())
            return {};
    }
    return {};
}

// `earlier` counts the events of the tracks before this one, which share the song's budget.
bool parseTrack(std::span<const std::uint8_t> track, std::vector<TimedEvent>& out,
                std::vector<std::vector<std::uint8_t>>& sysex, std::size_t earlier,
                std::string& error) {
    Reader reader(track);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!reader.atEnd()) {
        std::uint32_t delta;
        if (!reader.variableLength(delta)) {
            error = "a track ends inside an event";
            return false;
        }
        tick += delta;
        std::uint8_t status;
        if (!reader.peek(status)) {
            error = "a track ends inside an event";
            return false;
        }
        if (status & 0x80u)
            reader.byte(status);
        else if (running)
            status = running;
        else {
            error = "a data byte without a status";
            return false;
        }
        if (earlier + out.size() >= kMaxEvents) {
            error =
                "too many MIDI events (budget " + std::to_string(kMaxEvents / 1'000'000) + " M)";
            return false;
        }
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!reader.byte(type) || !reader.variableLength(length) || length > reader.left()) {
                error = "a meta event runs past the end of its track";
                return false;
            }
            auto data = reader.take(length);
            if (type == 0x51 && length == 3) {
                std::uint32_t tempo = data[0] << 16 | data[1] << 8 | data[2];
                out.push_back({tick, tempo == 0 ? 1u : tempo, 0, 0, 0, true});
            } else if (type == 0x2F) {
                out.push_back({tick, 0, 0, 0, 0, false}); // end of track: counts for the length
                return true;
            }
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!reader.variableLength(length) || length > reader.left()) {
                error = "a system exclusive message runs past the end of its track";
                return false;
            }
            auto data = reader.take(length);
            std::vector<std::uint8_t> payload(data.begin(), data.end());
            if (!payload.empty() && payload.back() == 0xF7)
                payload.pop_back();
            if (status == 0xF0 && !payload.empty()) {
                out.push_back({tick, static_cast<std::uint32_t>(sysex.size()), 0xF0, 0, 0, false});
                sysex.push_back(std::move(payload));
            }
            running = 0;
            continue;
        }
        if (status >= 0xF0) {
            error = "a system message inside a track";
            return false;
        }
        running = status;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
        bool twoBytes = (status & 0xF0u) != 0xC0u && (status & 0xF0u) != 0xD0u;
        if (!reader.byte(data1) || (twoBytes && !reader.byte(data2)) || (data1 & 0x80u) ||
            (data2 & 0x80u)) {
            error = "a track ends inside an event";
            return false;
        }
        out.push_back({tick, 0, status, data1, data2, false});
    }
    return true; // a track without an end-of-track event still counts
}

} // namespace

std::optional<MidiSong> parseMidiSong(std::span<const std::uint8_t> bytes, int rate,
                                      std::string& error) {
    bytes = unwrapRmid(bytes);
    Reader reader(bytes);
    std::uint32_t headerLength, format, trackCount, division;
    if (!reader.tag("MThd") || !reader.bigEndian(4, headerLength) || headerLength < 6 ||
        !reader.bigEndian(2, format) || !reader.bigEndian(2, trackCount) ||
        !reader.bigEndian(2, division) || !reader.skip(headerLength - 6)) {
        error = "not a MIDI file";
        return std::nullopt;
    }
    if (format > 2 || division == 0) {
        error = "an unknown kind of MIDI file";
        return std::nullopt;
    }

    MidiSong song;
    std::vector<std::vector<TimedEvent>> tracks;
    std::size_t eventCount = 0;
    while (tracks.size() < trackCount && reader.left() >= 8) {
        bool isTrack = reader.tag("MTrk");
        if (!isTrack)
            reader.skip(4);
        std::uint32_t length;
        reader.bigEndian(4, length);
        if (length > reader.left()) {
            error = "the file is cut short";
            return std::nullopt;
        }
        auto body = reader.take(length);
        if (!isTrack)
            continue;
        tracks.emplace_back();
        if (!parseTrack(body, tracks.back(), song.sysex, eventCount, error))
            return std::nullopt;
        tracks.back().shrink_to_fit(); // the growth's slack would outlive the parse
        eventCount += tracks.back().size();
    }
    if (tracks.empty() || (tracks.size() < trackCount && format != 0)) {
        error = "the file is cut short";
        return std::nullopt;
    }

    // Format 2 tracks are independent songs: play them one after another.
    if (format == 2) {
        std::uint64_t trackStart = 0;
        for (auto& track : tracks) {
            std::uint64_t last = 0;
            for (auto& timed : track) {
                timed.tick += trackStart;
                last = std::max(last, timed.tick);
            }
            trackStart = last;
        }
    }
    // Ticks to frames through the tempo map (or a fixed SMPTE rate).
    const bool smpte = division & 0x8000u;
    long double ticksPerSecond = 0;
    if (smpte) {
        int framesPerSecond = -static_cast<std::int8_t>(division >> 8);
        if (framesPerSecond == 29)
            ticksPerSecond = 29.97L * (division & 0xFFu);
        else
            ticksPerSecond = static_cast<long double>(framesPerSecond) * (division & 0xFFu);
        if (ticksPerSecond <= 0) {
            error = "an unknown kind of MIDI file";
            return std::nullopt;
        }
    }
    long double seconds = 0;
    std::uint64_t lastTick = 0;
    std::uint32_t tempo = 500000;
    auto toFrame = [&](long double at) {
        return static_cast<std::int64_t>(std::llround(at * rate));
    };
    // Each track is in time order, so merging them (the earlier track first at equal ticks) puts
    // the whole song in time order without a sorted copy of every event.
    using Cursor = std::pair<std::uint64_t, std::size_t>; // tick, track
    std::priority_queue<Cursor, std::vector<Cursor>, std::greater<>> next;
    std::vector<std::size_t> position(tracks.size(), 0);
    for (std::size_t track = 0; track < tracks.size(); ++track)
        if (!tracks[track].empty())
            next.emplace(tracks[track].front().tick, track);
    song.events.reserve(eventCount);
    while (!next.empty()) {
        std::size_t track = next.top().second;
        next.pop();
        const TimedEvent& timed = tracks[track][position[track]];
        if (++position[track] < tracks[track].size())
            next.emplace(tracks[track][position[track]].tick, track);
        auto delta = static_cast<long double>(timed.tick - lastTick);
        seconds += smpte ? delta / ticksPerSecond : delta * tempo / (1e6L * division);
        lastTick = timed.tick;
        if (seconds > kMaxSeconds) {
            error = "the song is longer than any position can tell";
            return std::nullopt;
        }
        if (timed.isTempo) {
            tempo = timed.value;
            continue;
        }
        song.lengthFrames = toFrame(seconds);
        if (timed.status == 0)
            continue;
        song.events.push_back({song.lengthFrames, timed.status, timed.data1, timed.data2,
                               timed.status == 0xF0 ? timed.value : 0});
    }
    return song;
}

} // namespace mm::decode
