// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/decode/SoundFontSubset.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace mm::decode {

// FluidSynth synthesizers with the General MIDI SoundFont loaded. Loading the SoundFont costs tens
// of milliseconds and megabytes, far too much per song and too much to keep for a list without
// MIDI: the pool loads it on its own thread when a list with a MIDI song is loaded, before that
// song's turn, and lets it go when the list holds none. A synthesizer lent out is reset when it
// comes back.
//
// A synthesizer holds the presets of the program numbers its songs choose, not the whole
// SoundFont's (see SoundFontSubset): what a SoundFont's instruments cost in memory is mostly their
// zones, and a song uses a few of a General MIDI SoundFont's 128 programs. Program 0 is always
// there: every channel starts on it.
//
// The SoundFont is opened once, without blocking, checked to be a regular file on that descriptor
// and read from that descriptor alone, always on the pool's thread: a name swapped for a FIFO or a
// device between the check and the load can never block anything.
// Brings a synthesizer back to its state when made: every channel reset, no note sounding, the
// reverb and chorus empty. One that was at a block's start stays at one (see MidiDecoder).
void resetSynthesizer(fluid_synth_t* synth);

class SynthPool {
public:
    static SynthPool& instance();
    ~SynthPool();

    using Lease = std::shared_ptr<fluid_synth_t>;
    // A synthesizer rendering at `rate` with the presets of `programs` (and maybe more), or
    // nothing with the reason in `error` (no SoundFont, or it cannot be loaded). Waits for the
    // pool's thread, which loads one when none is ready.
    Lease acquire(int rate, const Programs& programs, std::string& error);
    // Any thread. Asks the pool's thread which programs the MIDI songs ahead choose
    // (`programsAhead`, run there, so that it may look into files; none when no MIDI song is
    // ahead): when some, a synthesizer at `rate` with them is loaded unless one is there; when
    // none, every idle synthesizer is freed at once and lent ones when they come back. A later
    // call replaces one not yet started.
    void expect(int rate, std::function<Programs()> programsAhead);
    // Waits until everything asked of the pool's thread so far is done.
    void settle();
    // How many synthesizers hold the SoundFont now, idle or lent out.
    std::size_t loaded();

    // SORVANTI_SOUNDFONT, else the system's General MIDI SoundFont.
    static std::optional<std::string> soundFontPath();
    // Why there is no SoundFont to load (the one named cannot be read, or none of the system's
    // places holds one, named in the text), or nothing when there is a file to try.
    static std::optional<std::string> missingSoundFont();
    // Why the last synthesizer could not be made; empty while none has failed.
    std::string problem();

private:
    SynthPool() = default;
    struct Idle {
        fluid_settings_t* settings;
        fluid_synth_t* synth;
        int rate;
        int fd; // the SoundFont's, kept open as long as the synthesizer lives
        Programs programs;
    };
    // What the pool's thread is asked: with `survey` a list's, without a load of `programs` for
    // acquire.
    struct Request {
        int rate;
        Programs programs;
        std::function<Programs()> survey;
    };
    static bool create(int rate, const Programs& programs, Idle& made, std::string& error);
    static void destroy(const Idle& idle);
    void giveBack(fluid_synth_t* synth);
    void work();
    void startWorker(); // with m_mutex held
    // Whether a synthesizer at `rate` with `programs` is there, idle or lent; with m_mutex held.
    bool ready(int rate, const Programs& programs) const;

    std::mutex m_mutex;
    std::condition_variable m_wake; // a request came, or the pool ends
    std::condition_variable m_done; // the pool's thread has nothing left to do
    std::deque<Request> m_requests;
    bool m_working = false;
    bool m_stopping = false;
    bool m_keep = false;     // a MIDI song is ahead: synthesizers coming back stay loaded
    Programs m_expected;     // the programs of the MIDI songs ahead
    std::string m_lastError; // the pool thread's last failure
    std::vector<Idle> m_idle;
    std::vector<Idle> m_lent;
    std::thread m_worker;
    std::string m_problem; // told on stderr when first set
};

} // namespace mm::decode
