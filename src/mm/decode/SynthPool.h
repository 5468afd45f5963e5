// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// The SoundFont is opened once, without blocking, checked to be a regular file on that descriptor
// and read from that descriptor alone, always on the pool's thread: a name swapped for a FIFO or a
// device between the check and the load can never block anything.
class SynthPool {
public:
    static SynthPool& instance();
    ~SynthPool();

    using Lease = std::shared_ptr<fluid_synth_t>;
    // A synthesizer rendering at `rate`, or nothing with the reason in `error` (no SoundFont, or
    // it cannot be loaded). Waits for the pool's thread, which loads one when none is ready.
    Lease acquire(int rate, std::string& error);
    // Any thread. Asks the pool's thread whether a MIDI song is ahead (`midiAhead`, run there, so
    // that it may look into files): when so, a synthesizer at `rate` is loaded unless one is
    // there; when not, every idle synthesizer is freed at once and lent ones when they come back.
    // A later call replaces one not yet started.
    void expect(int rate, std::function<bool()> midiAhead);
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
    };
    // What the pool's thread is asked: with `midiAhead` a list's survey, without a load for
    // acquire.
    struct Request {
        int rate;
        std::function<bool()> midiAhead;
    };
    static bool create(int rate, Idle& made, std::string& error);
    static void destroy(const Idle& idle);
    void giveBack(fluid_synth_t* synth);
    void work();
    void startWorker();         // with m_mutex held
    bool ready(int rate) const; // with m_mutex held

    std::mutex m_mutex;
    std::condition_variable m_wake; // a request came, or the pool ends
    std::condition_variable m_done; // the pool's thread has nothing left to do
    std::deque<Request> m_requests;
    bool m_working = false;
    bool m_stopping = false;
    bool m_keep = false;     // a MIDI song is ahead: synthesizers coming back stay loaded
    std::string m_lastError; // the pool thread's last failure
    std::vector<Idle> m_idle;
    std::vector<Idle> m_lent;
    std::thread m_worker;
    std::string m_problem; // told on stderr when first set
};

} // namespace mm::decode
