// SPDX-License-Identifier: GPL-3.0-or-later
#include "SmallMedia.h"

#include "MediaGenerator.h"

#include <cstdint>
#include <fstream>
#include <sndfile.h>
#include <vector>

namespace fuzzing {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string in(const std::string& directory, const std::string& name) {
    return directory + "/" + name;
}

// `channels` copies of the left channel of a short sweep, in the given libsndfile format.
bool writeWavAs(const std::string& path, int rate, int channels, int format, double seconds) {
    // The sweep is read as interleaved left and right samples, two per frame. Channel c takes
    // sample c % 2, so three channels get left, right, left.
    auto stereo = mediagen::sweep(seconds, rate, 300, 900);
    std::vector<float> frames;
    for (std::size_t index = 0; index < stereo.size(); index += 2)
        for (int channel = 0; channel < channels; ++channel)
            frames.push_back(stereo[index + static_cast<std::size_t>(channel % 2)]);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    // libsndfile's writef calls count frames, not samples: a sweep of 320 floats is 160 frames,
    // whatever `channels` is.
    auto count = static_cast<sf_count_t>(stereo.size() / 2);
    bool written = sf_writef_float(file, frames.data(), count) == count;
    // sf_close stands first so that the file is closed even after a short write.
    return sf_close(file) == 0 && written;
}

// Writes the lowest `bytes` bytes of the value, highest first; `bytes` runs from 1 to 4. 480 in
// two bytes is 0x01 0xE0. Higher bits are dropped.
void appendBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Always four bytes, lowest first, as RIFF sizes are stored: 300 becomes 0x2C 0x01 0x00 0x00.
void appendLittleEndian(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// `tag` must have at least four characters. The length counts the body alone, without the eight
// bytes of tag and length.
void appendChunk(Bytes& out, const char* tag, const Bytes& body) {
    out.insert(out.end(), tag, tag + 4);
    appendBigEndian(out, static_cast<std::uint32_t>(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

// A MIDI file of the given format and time base around the given track bodies.
Bytes midiFile(int format, std::uint16_t division, const std::vector<Bytes>& tracks) {
    // Three 16-bit fields, so the MThd length comes out as 6. The track count is taken from the
    // list and cannot disagree with the chunks that follow.
    Bytes header;
    appendBigEndian(header, static_cast<std::uint32_t>(format), 2);
    appendBigEndian(header, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBigEndian(header, division, 2);
    Bytes file;
    appendChunk(file, "MThd", header);
    for (const auto& track : tracks)
        appendChunk(file, "MTrk", track);
    return file;
}

// Delta time 0, then the end-of-track meta event with length 0. It has to stay above the track
// constants: they are built at start-up in the order written, and withEnd reads this one.
const Bytes kEndOfTrack{0x00, 0xFF, 0x2F, 0x00};

// Works on its own copy, so a track passed in by name would stay unchanged.
Bytes withEnd(Bytes track) {
    track.insert(track.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    return track;
}

// Tempo 120, then 90 quarter notes a minute after a beat.
const Bytes kConductor =
    withEnd({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x51, 0x03,
             0x0A, 0x2C, 0x2B, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});

// Program, controllers, a GM reset, notes in running status, bend and pressures.
const Bytes kMelody = withEnd({
    0x00, 0xC1, 0x05,                               // program 6 on channel 2
    0x00, 0xB1, 0x07, 0x64,                         // volume
    0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, // GM on
    0x00, 0x91, 0x3C, 0x60, 0x81, 0x70, 0x3C, 0x00, // C4, ended in running status
    0x00, 0xE1, 0x00, 0x50,                         // pitch bend up
    0x00, 0xD1, 0x40,                               // channel pressure
    0x00, 0x91, 0x40, 0x60, 0x20, 0xA1, 0x40, 0x20, // E4 with key pressure
    0x83, 0x60, 0x81, 0x40, 0x40,                   // note off
    0x00, 0x99, 0x24, 0x70, 0x60, 0x89, 0x24, 0x00, // a drum on channel 10
    0x00, 0xFF, 0x01, 0x03, 'e',  'n',  'd',        // a text event
});

// One note, 0x43, held for 0x83 0x60 ticks: 3 * 128 + 96 = 480. That is five quarter notes at the
// 96 ticks of format2.mid, and 0.48 s at the 1000 ticks a second of smpte.mid.
const Bytes kShortTune = withEnd({0x00, 0x90, 0x43, 0x50, 0x83, 0x60, 0x80, 0x43, 0x00});

bool writeBytes(const std::string& path, const Bytes& bytes) {
    return mediagen::writeBytes(path, bytes);
}

// Binary mode keeps the newlines as they are on every platform.
bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

// A failed file does not stop the others; the result is true only when every one was written.
bool writeWavSeeds(const std::string& directory) {
    struct Kind {
        const char* name;
        int rate;
        int channels;
        int format;
    };
    const Kind kinds[] = {
        {"pcm16-8k-mono.wav", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"pcm16-44k-stereo.wav", 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"u8-11k-stereo.wav", 11025, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_U8},
        {"pcm24-22k-mono.wav", 22050, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"float-48k-stereo.wav", 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"pcm16-8k-3ch.wav", 8000, 3, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"ima-adpcm-8k.wav", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
        {"ms-adpcm-8k.wav", 8000, 2, SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM},
        {"ulaw-8k.wav", 8000, 1, SF_FORMAT_WAV | SF_FORMAT_ULAW},
        {"wavex-16k-stereo.wav", 16000, 2, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16},
    };
    // The loop puts the write before `&& written`, because the other order would skip the
    // remaining files after one failure.
    bool written = true;
    for (const auto& kind : kinds)
        written =
            writeWavAs(in(directory, kind.name), kind.rate, kind.channels, kind.format, 0.02) &&
            written;
    // Cut inside its data: the header promises more frames than there are.
    auto whole = mediagen::readBytes(in(directory, "pcm16-44k-stereo.wav"));
    // Multiplied before dividing, so little is lost to rounding: 3572 bytes become 2381. The sizes
    // stored in the header are left as they were.
    whole.resize(whole.size() * 2 / 3);
    return writeBytes(in(directory, "cut-short.wav"), whole) && written;
}

bool writeMp3Seeds(const std::string& directory) {
    using mediagen::Bitrate;
    using mediagen::InfoHeader;
    struct Kind {
        const char* name;
        int rate; // 44100: MPEG-1, 22050: MPEG-2, 8000: MPEG-2.5
        Bitrate bitrate;
        InfoHeader header;
    };
    const Kind kinds[] = {
        {"cbr-44k.mp3", 44100, Bitrate::Constant, InfoHeader::Written},
        {"vbr-44k.mp3", 44100, Bitrate::Variable, InfoHeader::Written},
        {"cbr-22k-bare.mp3", 22050, Bitrate::Constant, InfoHeader::Omitted},
        {"vbr-8k.mp3", 8000, Bitrate::Variable, InfoHeader::Written},
    };
    // Gathered as in writeWavSeeds: each file is tried, and one failure makes the result false.
    bool written = true;
    for (const auto& kind : kinds)
        written =
            mediagen::writeMp3(in(directory, kind.name), mediagen::sweep(0.1, kind.rate, 200, 2000),
                               kind.rate, kind.bitrate, kind.header) &&
            written;
    // Read back from the file the loop has just written, so this must come after it. Both files
    // below are made from these bytes.
    auto cbr = mediagen::readBytes(in(directory, "cbr-44k.mp3"));
    // An ID3v2.3 tag with one text frame before the audio.
    Bytes tagged{'I', 'D', '3', 3, 0, 0, 0, 0,   0,   17,  'T', 'I', 'T', '2',
                 0,   0,   0,   7, 0, 0, 0, 'n', 'a', 't', 's', 'u', '!'};
    // The tag's size byte 17 leaves out its own ten-byte header: ten bytes of frame header plus
    // seven of body, which are one encoding byte and six characters. Changing the text means
    // changing both the 7 and the 17. The tag stores seven bits per size byte, so a total above
    // 127 would spill into the byte before.
    tagged.insert(tagged.end(), cbr.begin(), cbr.end());
    written = writeBytes(in(directory, "id3-cbr.mp3"), tagged) && written;
    // Half of the bytes, without regard to frame borders, so the last frame may be incomplete.
    Bytes cut(cbr.begin(), cbr.begin() + static_cast<std::ptrdiff_t>(cbr.size() / 2));
    return writeBytes(in(directory, "cut-short.mp3"), cut) && written;
}

bool writeMidiSeeds(const std::string& directory) {
    std::vector<mediagen::Note> tune{{60, 1}, {0, 1}, {64, 1}, {67, 2, 120}};
    bool written = mediagen::writeMidi(in(directory, "format0.mid"), tune, 0, 120);
    // Format 1 plays its tracks together, so the conductor's tempo changes apply to the melody. At
    // 480 ticks a quarter note, the second tempo comes exactly one beat in.
    written = writeBytes(in(directory, "format1.mid"), midiFile(1, 480, {kConductor, kMelody})) &&
              written;
    // In format 2 the tracks are separate patterns rather than parts of one song; here the same
    // tune stands twice.
    written = writeBytes(in(directory, "format2.mid"), midiFile(2, 96, {kShortTune, kShortTune})) &&
              written;
    // 25 frames a second, 40 ticks a frame.
    written = writeBytes(in(directory, "smpte.mid"), midiFile(0, 0xE728, {kShortTune})) && written;
    // A complete MIDI file, header included, which the lines below wrap in a RIFF container.
    Bytes smf = midiFile(0, 480, {kMelody});
    Bytes rmid{'R', 'I', 'F', 'F'};
    // The RIFF size counts what follows it: 4 for "RMID", 8 for the data chunk's tag and length,
    // the file itself and its padding byte. A file of 101 bytes gives 4 + 8 + 101 + 1 = 114.
    appendLittleEndian(rmid, static_cast<std::uint32_t>(4 + 8 + smf.size() + smf.size() % 2));
    rmid.insert(rmid.end(), {'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'});
    // The chunk's own length leaves out the padding byte, unlike the RIFF size above.
    appendLittleEndian(rmid, static_cast<std::uint32_t>(smf.size()));
    rmid.insert(rmid.end(), smf.begin(), smf.end());
    // RIFF chunks start at even offsets, so an odd body is followed by one zero byte.
    if (smf.size() % 2)
        rmid.push_back(0);
    // Sixteen tracks of dense running-status events at the same ticks: the song's event budget
    // counts them all, and the merge puts the earlier track first at equal ticks.
    Bytes dense{0x00, 0xC0, 0x00};
    // The 0xC0 status stays in force, so each pair is a delta time and a program number. The
    // deltas go 1, 0, 1, 0, which puts the 63 events in ticks 1 to 32, two to a tick except the
    // last. Numbers below 64 keep the top bit clear; a set one would be read as a new status. With
    // the first program change a track has 64 of them, and sixteen tracks have 1024.
    for (std::uint8_t event = 1; event < 64; ++event)
        dense.insert(dense.end(), {static_cast<std::uint8_t>(event % 2), event});
    dense.insert(dense.end(), {0x00, 0xFF, 0x2F, 0x00});
    written = writeBytes(in(directory, "many-tracks.mid"),
                         midiFile(1, 96, std::vector<Bytes>(16, dense))) &&
              written;
    return writeBytes(in(directory, "rmid.rmi.mid"), rmid) && written;
}

// One command to a line. The songs named here are the ones writeSongs makes, apart from
// missing.wav, which is meant to be absent. "every-verb" uses the aliases w and m without opening
// them, so they must be open before it runs. At 44100 frames a second, "~4410" is a tenth of a
// second and "~88200" two seconds.
bool writeCommandSeeds(const std::string& directory) {
    // "~N" renders N frames between commands.
    const std::pair<const char*, const char*> texts[] = {
        {"player-flow", "stop  WaveFile\nclose WaveFile\nopen yoru.mid type sequencer alias "
                        "WaveFile\nseek WaveFile to 250\nplay WaveFile notify\n~4410\npause "
                        "WaveFile\nstatus WaveFile mode\nresume WaveFile\n~88200\nstatus WaveFile "
                        "position\nstop  WaveFile\nclose WaveFile\n"},
        {"every-verb", "set w time format milliseconds\nstatus w length\nplay w from 10 to 200 "
                       "notify\n~512\nplay w notify\nstop w\nseek w to end\nplay m from 0 "
                       "wait\nstatus m mode\nclose m notify\nstop all\nclose all\n"},
        {"open-again", "open \"haru.wav\" alias twice\nopen haru.wav\nopen natsu.mp3 type "
                       "mpegvideo alias n shareable notify\nopen low.wav type waveaudio alias "
                       "l\nplay l notify\n~2000\nseek l to start\nplay l to 100 notify\n~44100\n"},
        {"errors", "play\nopen\nopen missing.wav alias x\nseek w\nseek w to -1\nstatus w\nset w "
                   "time format frames\nplay w from 99999999999\nplay w from 10 to 5\nopen "
                   "haru.wav alias w\nstatus w position length\nplay w notify notify\n\"play\" w\n"
                   "play w from \"end\n"},
    };
    // As with the media seeds, one failed write does not keep the later texts from being tried.
    bool written = true;
    for (const auto& [name, text] : texts)
        written = writeText(in(directory, name), text) && written;
    return written;
}

// The file names must match those in the texts of writeCommandSeeds. The sweeps last 0.3 s, about
// 13230 frames at 44100, so a render of "~44100" runs well past their end and a play can finish.
// low.wav is mono at 8000 instead, which brings in a second rate and channel count.
bool writeSongs(const std::string& directory) {
    constexpr int kRate = 44100;
    bool written =
        mediagen::writeWav(in(directory, "haru.wav"), mediagen::sweep(0.3, kRate, 300, 600), kRate);
    written =
        writeWavAs(in(directory, "low.wav"), 8000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.3) &&
        written;
    written = mediagen::writeMp3(in(directory, "natsu.mp3"), mediagen::sweep(0.3, kRate, 200, 2000),
                                 kRate, mediagen::Bitrate::Constant) &&
              written;
    return mediagen::writeMidi(in(directory, "yoru.mid"), {{60, 1}, {62, 1}, {64, 1}}, 0, 120) &&
           written;
}

} // namespace fuzzing
