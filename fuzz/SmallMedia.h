// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Small media and command texts made by our own code: the seed corpora of the sound fuzzers, and
// the songs the command fuzzer opens. Each function writes into an existing directory and returns
// whether every file was written.
namespace fuzzing {

// WAV files of several encodings, rates and channel counts, a few hundred frames each.
bool writeWavSeeds(const std::string& directory);
// MP3 of the three MPEG versions, with and without the Info header, with an ID3v2 tag, cut short.
bool writeMp3Seeds(const std::string& directory);
// Standard MIDI files of formats 0, 1 and 2, with tempo changes, controllers, system exclusive,
// running status, a SMPTE time base, and one wrapped in RIFF RMID.
bool writeMidiSeeds(const std::string& directory);
// Command texts as the player sends them, and others that use every verb and keyword.
bool writeCommandSeeds(const std::string& directory);

// The songs the command fuzzer opens: haru.wav, low.wav (8 kHz mono), natsu.mp3, yoru.mid.
bool writeSongs(const std::string& directory);

} // namespace fuzzing
