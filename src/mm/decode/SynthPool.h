// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace mm::decode {

// FluidSynth synthesizers with the General MIDI SoundFont loaded, made once and kept for the life
// of the process: loading the SoundFont costs tens of milliseconds, far too much per song. A
// synthesizer lent out is reset when it comes back.
class SynthPool {
public:
    static SynthPool& instance();
    ~SynthPool();

    using Lease = std::shared_ptr<fluid_synth_t>;
    // A synthesizer rendering at `rate`, or nothing with the reason in `error` (no SoundFont, or
    // it cannot be loaded).
    Lease acquire(int rate, std::string& error);
    // Starts loading one synthesizer on a background thread, so that the first MIDI song opens at
    // once.
    void preload(int rate);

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
    };
    bool create(int rate, Idle& made, std::string& error);
    void giveBack(fluid_synth_t* synth);
    void joinPreload();

    std::mutex m_mutex;
    std::vector<Idle> m_idle;
    std::vector<Idle> m_lent;
    std::thread m_preload;
    std::string m_problem; // told on stderr when first set
};

} // namespace mm::decode
