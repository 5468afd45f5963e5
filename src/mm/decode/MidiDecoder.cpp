// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/MidiDecoder.h"

#include "mm/decode/FluidSynthLibrary.h"
#include "os/FileDescriptor.h"
#include "os/RegularFile.h"

#include <algorithm>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mm::decode {
namespace {

// A MIDI file larger than this is not a song.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

// Peaks of dense passages stop at -0.3 dBFS; the gain comes back within a fifth of a second, too
// slow to be heard as a change of level on each beat.
constexpr float kCeiling = 0.966f;
constexpr double kRelease = 0.2;

} // namespace

OpenedDecoder MidiDecoder::open(const std::string& path, int rate) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, OpenError::NotFound, "cannot open the file"};
    return open(fd, rate);
}

namespace {

// Reads the MIDI file open on the descriptor, which it takes and closes; the reason in `error`
// when it cannot.
bool readMidiFile(int fd, std::vector<std::uint8_t>& bytes, std::string& error) {
    const os::FileDescriptor owned(fd);
    struct stat status {};
    const bool sized = ::fstat(fd, &status) == 0;
    const off_t size = status.st_size;
    if (!sized || size < 0 || size > kMaxFileBytes) {
        error = "not a MIDI file";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (os::readAt(fd, bytes.data(), bytes.size(), 0) != bytes.size()) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

Programs programsChosen(const MidiSong& song) {
    Programs programs;
    for (const MidiEvent& event : song.events)
        if ((event.status & 0xF0) == 0xC0)
            programs.set(event.data1 & 0x7F);
    return programs;
}

} // namespace

Programs MidiDecoder::programsOf(int fd) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readMidiFile(fd, bytes, error))
        return {};
    // The rate only times the events.
    auto song = parseMidiSong(bytes, 44100, error);
    return song ? programsChosen(*song) : Programs();
}

OpenedDecoder MidiDecoder::open(int fd, int rate) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!readMidiFile(fd, bytes, error))
        return {nullptr, OpenError::Unreadable, error};
    auto song = parseMidiSong(bytes, rate, error);
    if (!song)
        return {nullptr, OpenError::Unreadable, error};
    auto synth = SynthPool::instance().acquire(rate, programsChosen(*song), error);
    if (!synth)
        return {nullptr, OpenError::NoSynthesizer, error};
    std::unique_ptr<MidiDecoder> decoder(new MidiDecoder(std::move(*song), synth, rate));
    // The song's first instruments are chosen here, so that their samples load now, on the
    // opening thread, and not when the first block renders.
    decoder->seek(0);
    return {std::move(decoder), OpenError::None, {}};
}

MidiDecoder::MidiDecoder(MidiSong song, SynthPool::Lease synth, int rate)
    : m_song(std::move(song)), m_synth(std::move(synth)), m_fluid(openedFluidSynth()), m_rate(rate),
      m_limiter(rate, kCeiling, kRelease) {}

// The synthesizer goes back to the pool at a block's start, so that the next song's first frames
// are its own.
MidiDecoder::~MidiDecoder() {
    dropRenderedAhead();
}

void MidiDecoder::render(float* out, std::size_t frames) {
    m_fluid.writeFloat(m_synth.get(), static_cast<int>(frames), out, 0, 2, out, 1, 2);
    const auto block = static_cast<std::size_t>(m_fluid.blockFrames(m_synth.get()));
    if (frames <= m_renderedAhead)
        m_renderedAhead -= frames;
    else
        m_renderedAhead = (block - (frames - m_renderedAhead) % block) % block;
}

void MidiDecoder::dropRenderedAhead() {
    if (m_renderedAhead == 0)
        return;
    std::vector<float> dropped(2 * m_renderedAhead);
    render(dropped.data(), m_renderedAhead);
}

void MidiDecoder::apply(const MidiEvent& event, bool withNotes) {
    fluid_synth_t* synth = m_synth.get();
    int channel = event.status & 0x0F;
    switch (event.status & 0xF0) {
    case 0x80:
        if (withNotes)
            m_fluid.noteOff(synth, channel, event.data1);
        break;
    case 0x90:
        if (withNotes)
            m_fluid.noteOn(synth, channel, event.data1, event.data2);
        break;
    case 0xA0:
        if (withNotes)
            m_fluid.keyPressure(synth, channel, event.data1, event.data2);
        break;
    case 0xB0:
        m_fluid.controlChange(synth, channel, event.data1, event.data2);
        break;
    case 0xC0:
        m_fluid.programChange(synth, channel, event.data1);
        break;
    case 0xD0:
        m_fluid.channelPressure(synth, channel, event.data1);
        break;
    case 0xE0:
        m_fluid.pitchBend(synth, channel, event.data1 | event.data2 << 7);
        break;
    case 0xF0: {
        const auto& payload = m_song.sysex[event.sysex];
        m_fluid.systemExclusive(synth, reinterpret_cast<const char*>(payload.data()),
                                static_cast<int>(payload.size()), nullptr, nullptr, nullptr, 0);
        break;
    }
    default:
        break;
    }
}

// The synthesizer starts afresh and takes every setting (programs, controllers, bends) made
// before the frame; notes that began earlier are not sounded again. The settings at the frame
// itself, up to its first note, are taken too: choosing an instrument loads its samples, which
// is better done here than on the thread that renders.
std::int64_t MidiDecoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, m_song.lengthFrames);
    // Nothing played before `frame` is heard from it: neither what the synthesizer rendered ahead
    // nor the notes still sounding.
    dropRenderedAhead();
    resetSynthesizer(m_synth.get());
    m_limiter.reset();
    m_next = 0;
    while (m_next < m_song.events.size() && m_song.events[m_next].frame < frame)
        apply(m_song.events[m_next++], false);
    auto isNote = [](const MidiEvent& event) {
        const int kind = event.status & 0xF0;
        return kind == 0x80 || kind == 0x90 || kind == 0xA0;
    };
    while (m_next < m_song.events.size() && m_song.events[m_next].frame == frame &&
           !isNote(m_song.events[m_next]))
        apply(m_song.events[m_next++], true);
    m_position = frame;
    return m_position;
}

std::size_t MidiDecoder::read(float* interleaved, std::size_t frames) {
    const std::int64_t tailEnd = m_song.lengthFrames + m_rate;
    std::size_t produced = 0;
    while (produced < frames) {
        while (m_next < m_song.events.size() && m_song.events[m_next].frame <= m_position)
            apply(m_song.events[m_next++], true);
        std::int64_t until;
        if (m_next < m_song.events.size()) {
            until = m_song.events[m_next].frame;
        } else {
            if (m_position >= tailEnd ||
                (m_position >= m_song.lengthFrames && m_fluid.activeVoices(m_synth.get()) == 0))
                break;
            until = tailEnd;
        }
        auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(frames - produced), until - m_position));
        float* out = interleaved + 2 * produced;
        render(out, chunk);
        m_limiter.process(out, chunk);
        produced += chunk;
        m_position += static_cast<std::int64_t>(chunk);
    }
    return produced;
}

} // namespace mm::decode
