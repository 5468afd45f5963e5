// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mm::decode {

// A Standard MIDI File (format 0, 1 or 2, also wrapped in RIFF RMID) turned into one list of
// events timed in output frames, so that a player can apply each at its exact frame.
struct MidiEvent {
    std::int64_t frame = 0;
    std::uint8_t status = 0; // channel message status, or 0xF0 for a system exclusive message
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::uint32_t sysex = 0; // index into MidiSong::sysex when status is 0xF0
};

struct MidiSong {
    std::vector<MidiEvent> events;                // in time order
    std::vector<std::vector<std::uint8_t>> sysex; // payloads without the F0 and F7 framing
    std::int64_t lengthFrames = 0;                // the frame of the last event of any track
};

// Returns the song, or nothing with a reason in `error` when the bytes are not a complete MIDI
// file (wrong header, a chunk running past the end, a track that stops mid-event ...).
std::optional<MidiSong> parseMidiSong(std::span<const std::uint8_t> bytes, int rate,
                                      std::string& error);

} // namespace mm::decode
