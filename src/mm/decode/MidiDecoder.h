// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/decode/AudioDecoder.h"
#include "mm/decode/MidiSong.h"
#include "mm/decode/PeakLimiter.h"
#include "mm/decode/SynthPool.h"

#include <string>

namespace mm::decode {

struct FluidSynthLibrary;

// A MIDI file played on a FluidSynth synthesizer from the pool, each event applied at its own
// frame. The stream is as long as the song's last event, plus the release of the notes still
// sounding then (at most a second), so that the song does not end with a click. A limiter keeps
// the peaks of dense passages below full scale.
class MidiDecoder : public AudioDecoder {
public:
    ~MidiDecoder() override;

    static OpenedDecoder open(const std::string& path, int rate);
    // Reads the file open on the descriptor (from its start), which it takes and closes.
    static OpenedDecoder open(int fd, int rate);
    // The programs the MIDI file open on the descriptor chooses (which it takes and closes), for
    // the SoundFont to hold ahead of the song's turn; none when it is no MIDI file.
    static Programs programsOf(int fd);

    int rate() const override { return m_rate; }
    int channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return m_song.lengthFrames; }
    std::int64_t seek(std::int64_t frame) override;
    std::size_t read(float* interleaved, std::size_t frames) override;

private:
    MidiDecoder(MidiSong song, SynthPool::Lease synth, int rate);
    void apply(const MidiEvent& event, bool withNotes);
    // Renders `frames` into `out`, counting what the synthesizer rendered ahead of them.
    void render(float* out, std::size_t frames);
    // Takes what the synthesizer rendered ahead, so that its next frames start a block.
    void dropRenderedAhead();

    MidiSong m_song;
    SynthPool::Lease m_synth;
    const FluidSynthLibrary& m_fluid;
    int m_rate;
    std::int64_t m_position = 0;
    std::size_t m_next = 0; // first event not yet applied
    // The synthesizer renders whole blocks of its own size and gives out the rest of its last
    // block first on the next call: frames it holds that are not yet given out.
    std::size_t m_renderedAhead = 0;
    PeakLimiter m_limiter;
};

} // namespace mm::decode
