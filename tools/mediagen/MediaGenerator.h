// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Media made by our own code, for the demo, the tests and the benchmarks: no recordings.
namespace mediagen {

// Interleaved stereo float frames.
using Frames = std::vector<float>;

// A stereo signal in which every frame tells its own index: the left channel holds the index
// modulo 32768 and the right the index divided by 32768, both as 16-bit samples less 16384. Read
// back through a 16-bit WAV it survives exactly, so a test can see which frame came out where.
void writeIndexWav(const std::string& path, std::int64_t frames, int rate);
// The index of a frame of that signal as read back (floats in -1..1), or -1 for silence.
std::int64_t frameIndexOf(float left, float right);

// A sweeping tone with a short fade at either end (no click), `seconds` long.
Frames sweep(double seconds, int rate, double fromHz, double toHz, double amplitude = 0.5);

// WAV, 16-bit.
bool writeWav(const std::string& path, const Frames& frames, int rate);

// WAV of any channel count from interleaved float samples; `format` is a libsndfile major|minor
// format (SF_FORMAT_WAV | SF_FORMAT_PCM_16 when 0). GSM 6.10 wants mono at 8000 Hz.
bool writeWavChannels(const std::string& path, const std::vector<float>& samples, int channels,
                      int rate, int format = 0);

enum class Bitrate { Constant, Variable };
enum class InfoHeader { Written, Omitted };
// MP3 through LAME, by default with its Info/Xing header, which carries the encoder delay and
// padding that gapless decoding removes (without it a decoder must count the frames).
bool writeMp3(const std::string& path, const Frames& frames, int rate, Bitrate bitrate,
              InfoHeader header = InfoHeader::Written);

// MPEG-1 Layer II through TwoLAME at 192 kbit/s: no header of any kind, only frames, as broadcast
// and DVD audio store it.
bool writeLayerTwo(const std::string& path, const Frames& frames, int rate);

struct Note {
    int key;   // MIDI key number
    int beats; // length in eighth notes
    int velocity = 96;
};
// A format 0 Standard MIDI File written byte by byte: one melody on `program` (General MIDI), at
// `beatsPerMinute` quarter notes a minute; a rest is a note with key 0.
bool writeMidi(const std::string& path, const std::vector<Note>& melody, int program,
               int beatsPerMinute);

// Noise under a decaying envelope struck `hitsPerSecond` times, over a chord of three tones: closer
// to music than a sweep for what a decoder and an encoder spend on it.
Frames music(double seconds, int rate, double hitsPerSecond = 4.0, double amplitude = 0.5);

// A format 0 Standard MIDI File of chords played at once on one channel per program (channel
// volume at its highest), each struck at `velocity` and held for a quarter note at
// `beatsPerMinute`, with a crash cymbal and a bass drum on every chord: the densest, loudest
// kind of song.
bool writeChordMidi(const std::string& path, const std::vector<std::vector<int>>& chords,
                    const std::vector<int>& programs, int beatsPerMinute, int velocity = 127);

// Whole bytes of a file, and writing them back, for tests that cut or spoil media.
std::vector<std::uint8_t> readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Files joined end to end, as `cat` does.
bool joinFiles(const std::string& path, const std::vector<std::string>& parts);
// Overwrites `count` bytes from `offset` with a pattern that holds no MPEG frame sync.
bool damageBytes(const std::string& path, std::size_t offset, std::size_t count);

} // namespace mediagen
