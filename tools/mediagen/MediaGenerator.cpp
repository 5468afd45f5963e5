// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <lame/lame.h>
#include <memory>
#include <sndfile.h>
#include <twolame.h>

namespace mediagen {

namespace {

// A 16-bit stereo WAV open for writing, or nullptr.
SNDFILE* createWav(const std::string& path, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    return sf_open(path.c_str(), SFM_WRITE, &info);
}

} // namespace

// Each frame carries its own number, so a decoder's position can be read back from the sound with
// frameIndexOf. The left channel holds the low 15 bits and the right the next 15, both shifted
// down by 16384. Frame 40000 becomes left 7232 - 16384 = -9152 and right 1 - 16384 = -16383.
// Numbers repeat after 2^30 frames.
void writeIndexWav(const std::string& path, std::int64_t frames, int rate) {
    SNDFILE* file = createWav(path, rate);
    if (!file)
        return;
    std::vector<short> block;
    // Written in blocks so that memory use does not grow with the length; 10000 frames go out as
    // 4096, 4096 and 1808.
    for (std::int64_t start = 0; start < frames; start += 4096) {
        auto count = std::min<std::int64_t>(4096, frames - start);
        block.resize(static_cast<std::size_t>(2 * count));
        for (std::int64_t index = 0; index < count; ++index) {
            std::int64_t frame = start + index;
            block[static_cast<std::size_t>(2 * index)] = static_cast<short>(frame % 32768 - 16384);
            block[static_cast<std::size_t>(2 * index + 1)] =
                static_cast<short>(frame / 32768 % 32768 - 16384);
        }
        // The writef functions count frames, not single samples, so count is not doubled.
        sf_writef_short(file, block.data(), count);
    }
    sf_close(file);
}

// Undoes the numbering of writeIndexWav on samples scaled to floats: left -9152/32768 and right
// -16383/32768 give 1 * 32768 + 7232 = 40000. Rounding absorbs small float errors.
std::int64_t frameIndexOf(float left, float right) {
    // Silence is reported as -1. It would otherwise decode as frame 536887296, the one number
    // whose samples are both zero.
    if (left == 0.0f && right == 0.0f)
        return -1;
    auto low = std::lround(left * 32768.0f) + 16384;
    auto high = std::lround(right * 32768.0f) + 16384;
    return high * 32768 + low;
}

// Interleaved stereo with the pitch moving in a straight line from fromHz to toHz, the last frame
// reaching toHz exactly.
Frames sweep(double seconds, int rate, double fromHz, double toHz, double amplitude) {
    auto count = static_cast<std::size_t>(std::llround(seconds * rate));
    Frames frames(2 * count);
    // Ten milliseconds in frames, 441 at 44100 Hz.
    const double fade = 0.01 * rate;
    double phase = 0;
    for (std::size_t index = 0; index < count; ++index) {
        // A single frame would otherwise divide zero by zero.
        double progress =
            count > 1 ? static_cast<double>(index) / static_cast<double>(count - 1) : 0;
        double hz = fromHz + (toHz - fromHz) * progress;
        // The phase is summed step by step because the frequency changes; multiplying the current
        // frequency by the elapsed time would sweep at the wrong speed.
        phase += 2 * M_PI * hz / rate;
        // Zero on the first and last frame, so the sound starts and stops without a click. In a
        // sound shorter than two fades the level never reaches full.
        double envelope = std::min({1.0, static_cast<double>(index) / fade,
                                    static_cast<double>(count - 1 - index) / fade});
        auto value = static_cast<float>(amplitude * envelope * std::sin(phase));
        frames[2 * index] = value;
        // The right channel is quieter, which makes swapped or mixed channels noticeable.
        frames[2 * index + 1] = static_cast<float>(value * 0.8);
    }
    return frames;
}

bool writeWav(const std::string& path, const Frames& frames, int rate) {
    SNDFILE* file = createWav(path, rate);
    if (!file)
        return false;
    auto count = static_cast<sf_count_t>(frames.size() / 2);
    bool written = sf_writef_float(file, frames.data(), count) == count;
    // The close stands first so that it runs even after a short write; either failure makes the
    // result false.
    return sf_close(file) == 0 && written;
}

// Like writeWav, but for interleaved samples of any channel count. A format of 0 selects 16-bit
// WAV; other values go to libsndfile as they are.
bool writeWavChannels(const std::string& path, const std::vector<float>& samples, int channels,
                      int rate, int format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format != 0 ? format : SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // Samples that do not fill a last frame are dropped: 7 samples in 2 channels make 3 frames.
    auto count = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    bool written = sf_writef_float(file, samples.data(), count) == count;
    return sf_close(file) == 0 && written;
}

// A steady chord under repeated noise bursts, the same on every run. hitsPerSecond must be above
// zero and no greater than rate, so that there is at least one frame between hits.
Frames music(double seconds, int rate, double hitsPerSecond, double amplitude) {
    auto count = static_cast<std::size_t>(std::llround(seconds * rate));
    Frames frames(2 * count);
    const double chord[] = {220.0, 277.18, 329.63};
    // Truncated to whole frames: 44100 Hz with 2 hits a second gives 22050.
    const auto hitFrames = static_cast<std::size_t>(rate / hitsPerSecond);
    // A fixed seed makes the noise repeatable.
    std::uint32_t noise = 0x12345678;
    const double fade = 0.01 * rate;
    for (std::size_t index = 0; index < count; ++index) {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        noise = noise * 1664525u + 1013904223u;
        // Uses the upper 24 bits, since the low bits of such a generator repeat quickly, and maps
        // them to -1 up to just under 1.
        double white = static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2 - 1;
        double sinceHit = static_cast<double>(index % hitFrames) / rate;
        // The burst restarts at full strength on each hit and falls to about a sixth after 0.1 s.
        double drum = white * std::exp(-sinceHit * 18.0);
        double time = static_cast<double>(index) / rate;
        double tones = 0;
        for (double hz : chord)
            tones += std::sin(2 * M_PI * hz * time) / 3;
        double edge = std::min({1.0, static_cast<double>(index) / fade,
                                static_cast<double>(count - 1 - index) / fade});
        // The weights add up to 1 and both parts stay within 1, so the result does not exceed
        // amplitude. The right channel uses 0.4 and 0.6, giving it less drum and more chord.
        double value = amplitude * edge * (0.55 * drum + 0.45 * tones);
        frames[2 * index] = static_cast<float>(value);
        frames[2 * index + 1] = static_cast<float>(amplitude * edge * (0.4 * drum + 0.6 * tones));
    }
    return frames;
}

// Returns false if the encoder cannot be set up, the file cannot be opened, or a block cannot be
// encoded and written in full. Both handles release themselves on every return.
bool writeMp3(const std::string& path, const Frames& frames, int rate, Bitrate bitrate,
              InfoHeader header) {
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
    if (!lame)
        return false;
    lame_set_in_samplerate(lame.get(), rate);
    // Set explicitly to the input rate, because LAME may otherwise choose a lower output rate and
    // resample.
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_num_channels(lame.get(), 2);
    // With the tag on, LAME reserves a first frame for it, which is filled in at the end.
    lame_set_bWriteVbrTag(lame.get(), header == InfoHeader::Written ? 1 : 0);
    lame_set_quality(lame.get(), 5);
    if (bitrate == Bitrate::Variable) {
        lame_set_VBR(lame.get(), vbr_default);
        lame_set_VBR_quality(lame.get(), 4.0f);
    } else {
        lame_set_VBR(lame.get(), vbr_off);
        lame_set_brate(lame.get(), 128);
    }
    // Applies the settings above, so it must come after them and before encoding.
    if (lame_init_params(lame.get()) < 0)
        return false;
    // Opened for reading too, because LAME reads the start of the file when it places the tag.
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb+"),
                                                       std::fclose);
    if (!file)
        return false;
    const int frameCount = static_cast<int>(frames.size() / 2);
    // LAME's worst case is 1.25 bytes a frame plus 7200, with extra room on top. 44100 frames get
    // 55125 + 7200 + 16384 = 78709 bytes.
    std::vector<unsigned char> buffer(static_cast<std::size_t>(frameCount) * 5 / 4 + 7200 + 16384);
    int bytes = lame_encode_buffer_interleaved_ieee_float(
        lame.get(), frames.data(), frameCount, buffer.data(), static_cast<int>(buffer.size()));
    // A negative result is an error code and must be caught before the cast makes it a huge size.
    if (bytes < 0 || std::fwrite(buffer.data(), 1, static_cast<std::size_t>(bytes), file.get()) !=
                         static_cast<std::size_t>(bytes))
        return false;
    // The encoder holds back its last frames until flushed. The buffer can be reused because its
    // contents have already been written.
    bytes = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (bytes < 0 || std::fwrite(buffer.data(), 1, static_cast<std::size_t>(bytes), file.get()) !=
                         static_cast<std::size_t>(bytes))
        return false;
    // The Info header at the start of the file, now that the length is known.
    if (header == InfoHeader::Written)
        lame_mp3_tags_fid(lame.get(), file.get());
    return true;
}

bool writeLayerTwo(const std::string& path, const Frames& frames, int rate) {
    // twolame_close wants the address of the pointer, so the deleter takes its own copy and passes
    // that copy's address.
    auto close = [](twolame_options* options) { twolame_close(&options); };
    std::unique_ptr<twolame_options, decltype(close)> encoder(twolame_init(), close);
    if (!encoder)
        return false;
    twolame_set_num_channels(encoder.get(), 2);
    twolame_set_in_samplerate(encoder.get(), rate);
    twolame_set_out_samplerate(encoder.get(), rate);
    twolame_set_mode(encoder.get(), TWOLAME_STEREO);
    twolame_set_bitrate(encoder.get(), 192);
    if (twolame_init_params(encoder.get()) != 0)
        return false;
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    // Layer II at 192 kbit/s: at most 1.5 bytes a frame, plus a frame or two held back.
    const int frameCount = static_cast<int>(frames.size() / 2);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(frameCount) * 3 / 2 + 16384);
    auto write = [&](int bytes) {
        return bytes >= 0 && std::fwrite(buffer.data(), 1, static_cast<std::size_t>(bytes),
                                         file.get()) == static_cast<std::size_t>(bytes);
    };
    // The left side is encoded and written before the flush reuses the same buffer; if it fails,
    // the flush is skipped.
    return write(twolame_encode_buffer_float32_interleaved(encoder.get(), frames.data(), frameCount,
                                                           buffer.data(),
                                                           static_cast<int>(buffer.size()))) &&
           write(
               twolame_encode_flush(encoder.get(), buffer.data(), static_cast<int>(buffer.size())));
}

namespace {

// MIDI's variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last. 480 splits into 3 and 0x60 and is written 83 60.
void appendVariableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Five groups of seven bits are enough for any 32-bit value.
    std::uint8_t bytes[5];
    int count = 0;
    // The body runs at least once, so zero still yields one byte.
    do {
        bytes[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (count > 0) {
        std::uint8_t byte = bytes[--count];
        out.push_back(count > 0 ? static_cast<std::uint8_t>(byte | 0x80) : byte);
    }
}

// Writes the lowest bytes of value, highest first: 480 in two bytes is 01 E0. Bits above the
// requested width are dropped.
void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A format-0 MIDI file of one track at 480 ticks a quarter note.
bool writeTrack(const std::string& path, std::vector<std::uint8_t> track) {
    constexpr int kTicksPerQuarter = 480;
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd'};
    // The header's length, which covers the three two-byte fields that follow.
    appendBigEndian(file, 6, 4);
    appendBigEndian(file, 0, 2); // format 0
    appendBigEndian(file, 1, 2); // one track
    appendBigEndian(file, kTicksPerQuarter, 2);
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(file, static_cast<std::uint32_t>(track.size()), 4);
    file.insert(file.end(), track.begin(), track.end());
    return writeBytes(path, file);
}

} // namespace

// One melody line on the first channel. A key of 0 is a rest, and one unit of beats lasts an
// eighth note, 240 ticks, so 2 makes a quarter.
bool writeMidi(const std::string& path, const std::vector<Note>& melody, int program,
               int beatsPerMinute) {
    constexpr int kTicksPerQuarter = 480;
    constexpr int kTicksPerEighth = kTicksPerQuarter / 2;
    std::vector<std::uint8_t> track;
    // Tempo, then the instrument.
    appendVariableLength(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    // MIDI stores tempo as microseconds a quarter note: 120 beats a minute gives 500000, written
    // 07 A1 20. Three bytes hold it from 4 beats a minute upwards; zero would divide by zero.
    appendBigEndian(track, static_cast<std::uint32_t>(60'000'000 / beatsPerMinute), 3);
    appendVariableLength(track, 0);
    track.insert(track.end(), {0xC0, static_cast<std::uint8_t>(program)});
    std::uint32_t pending = 0; // ticks since the last event
    for (const auto& note : melody) {
        std::uint32_t length = static_cast<std::uint32_t>(note.beats * kTicksPerEighth);
        // A rest writes no event; its ticks pile up and become the delay before the next one. A
        // rest of 2 puts 480 in front of the following note.
        if (note.key == 0) {
            pending += length;
            continue;
        }
        appendVariableLength(track, pending);
        track.insert(track.end(), {0x90, static_cast<std::uint8_t>(note.key),
                                   static_cast<std::uint8_t>(note.velocity)});
        // Running status: a note-on with velocity 0 ends the note.
        appendVariableLength(track, length);
        track.insert(track.end(), {static_cast<std::uint8_t>(note.key), 0});
        // The note's length was already spent as the delay of its ending, so the next note follows
        // at once.
        pending = 0;
    }
    // A rest at the end delays the end marker, so it still counts towards the length of the piece.
    appendVariableLength(track, pending);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    return writeTrack(path, std::move(track));
}

// Each chord is struck by all the instruments at once, with two drum sounds, and held for a
// quarter note.
bool writeChordMidi(const std::string& path, const std::vector<std::vector<int>>& chords,
                    const std::vector<int>& programs, int beatsPerMinute, int velocity) {
    constexpr std::uint32_t kTicksPerQuarter = 480;
    // Channels count from 0 here, so this is General MIDI's percussion channel 10.
    constexpr std::uint8_t kDrums = 9;
    const std::uint8_t loudness = static_cast<std::uint8_t>(velocity);
    std::vector<std::uint8_t> track;
    appendVariableLength(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03});
    appendBigEndian(track, static_cast<std::uint32_t>(60'000'000 / beatsPerMinute), 3);
    std::vector<std::uint8_t> channels;
    // Stops at nine programs, so that channels 0 to 8 are melodic and 9 stays free for the drums.
    // Channel and program share an index here.
    for (std::size_t index = 0; index < programs.size() && index < 9; ++index)
        channels.push_back(static_cast<std::uint8_t>(index));
    channels.push_back(kDrums);
    for (std::size_t index = 0; index < channels.size(); ++index) {
        const std::uint8_t channel = channels[index];
        // The drums were added without a matching program, so programs must not be indexed for
        // them.
        if (channel != kDrums) {
            appendVariableLength(track, 0);
            track.insert(track.end(), {static_cast<std::uint8_t>(0xC0 | channel),
                                       static_cast<std::uint8_t>(programs[index])});
        }
        appendVariableLength(track, 0);
        // Controller 7 is channel volume, set to its maximum so that loudness depends on velocity.
        track.insert(track.end(), {static_cast<std::uint8_t>(0xB0 | channel), 7, 127});
    }
    for (const auto& chord : chords) {
        std::vector<std::pair<std::uint8_t, std::uint8_t>> struck; // channel, key
        for (std::uint8_t channel : channels) {
            if (channel == kDrums) {
                struck.push_back({channel, 36}); // bass drum
                struck.push_back({channel, 49}); // crash cymbal
                continue;
            }
            for (int key : chord)
                struck.push_back({channel, static_cast<std::uint8_t>(key)});
        }
        // All delays are zero, so the notes sound together.
        for (auto [channel, key] : struck) {
            appendVariableLength(track, 0);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x90 | channel), key, loudness});
        }
        for (std::size_t index = 0; index < struck.size(); ++index) {
            // Just the first ending waits; the rest follow at the same tick, and the next chord
            // starts there. The drums keep struck from being empty, so even a chord without keys
            // takes its quarter note.
            appendVariableLength(track, index == 0 ? kTicksPerQuarter : 0);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x80 | struck[index].first),
                                       struck[index].second, 0});
        }
    }
    appendVariableLength(track, 0);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return writeTrack(path, std::move(track));
}

// A file that cannot be opened gives an empty result, the same as an empty file. The stream buffer
// iterators copy every byte, whitespace included.
std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one test covers both the open and
    // the write.
    return static_cast<bool>(out);
}

// Everything is read before anything is written, so path may also be one of the parts. A missing
// or empty part returns false and leaves path untouched.
bool joinFiles(const std::string& path, const std::vector<std::string>& parts) {
    std::vector<std::uint8_t> joined;
    for (const auto& part : parts) {
        auto bytes = readBytes(part);
        if (bytes.empty())
            return false;
        joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    return writeBytes(path, joined);
}

// Overwrites a range in place with a repeatable pattern and keeps the file's length. A range
// reaching past the end is refused and the file is left as it was.
bool damageBytes(const std::string& path, std::size_t offset, std::size_t count) {
    auto bytes = readBytes(path);
    if (offset + count > bytes.size())
        return false;
    for (std::size_t index = 0; index < count; ++index)
        bytes[offset + index] = static_cast<std::uint8_t>(0x55 ^ (index * 37 & 0x7F));
    return writeBytes(path, bytes);
}

} // namespace mediagen
