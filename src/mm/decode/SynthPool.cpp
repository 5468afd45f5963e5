// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SynthPool.h"

#include "os/RegularFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fluidsynth.h>
#include <iostream>
#include <unistd.h>

namespace mm::decode {
namespace {

// FluidSynth's own chatter would go to stderr; we report what matters ourselves.
void quiet(int, const char*, void*) {}

void silenceLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, quiet, nullptr);
    });
}

// FluidSynth opens the file itself and would block on a FIFO: only a regular file is offered.
bool readable(const std::string& path) {
    return os::isReadableRegularFile(path);
}

// Where the system's General MIDI SoundFont may lie, in the order they are tried: the name the
// Debian packages providing sf2-soundfont-gm agree on, then the files of the usual packages.
constexpr std::array<const char*, 4> kSystemSoundFonts{
    "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"};

// Why no SoundFont is there: the one the user named and why it cannot be read, or where the
// system's was looked for and the packages that bring one.
std::string noSoundFontReason() {
    const char* configured = std::getenv("SORVANTI_SOUNDFONT");
    if (configured && *configured && !readable(configured)) {
        int reason = errno;
        return "cannot read the SoundFont " + std::string(configured) +
               " named by SORVANTI_SOUNDFONT: " + std::strerror(reason);
    }
    std::string looked;
    for (const char* candidate : kSystemSoundFonts)
        looked += (looked.empty() ? "" : ", ") + std::string(candidate);
    return "no General MIDI SoundFont found (looked for " + looked +
           "; install timgm6mb-soundfont or set SORVANTI_SOUNDFONT)";
}

} // namespace

SynthPool& SynthPool::instance() {
    static SynthPool pool;
    return pool;
}

SynthPool::~SynthPool() {
    joinPreload();
    for (auto& idle : m_idle) {
        delete_fluid_synth(idle.synth);
        delete_fluid_settings(idle.settings);
    }
    // Synthesizers still lent out belong to devices that outlive the pool only at process exit.
}

std::optional<std::string> SynthPool::soundFontPath() {
    if (const char* configured = std::getenv("SORVANTI_SOUNDFONT"); configured && *configured)
        return readable(configured) ? std::optional<std::string>(configured) : std::nullopt;
    for (const char* candidate : kSystemSoundFonts)
        if (readable(candidate))
            return candidate;
    return std::nullopt;
}

std::optional<std::string> SynthPool::missingSoundFont() {
    if (soundFontPath())
        return std::nullopt;
    return noSoundFontReason();
}

std::string SynthPool::problem() {
    std::lock_guard lock(m_mutex);
    return m_problem;
}

bool SynthPool::create(int rate, Idle& made, std::string& error) {
    silenceLibrary();
    auto path = soundFontPath();
    if (!path) {
        error = noSoundFontReason();
        return false;
    }
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings) {
        error = "FluidSynth could not start";
        return false;
    }
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    // Only one thread uses a synthesizer at a time: the engine hands it over.
    fluid_settings_setint(settings, "synth.threadsafe-api", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (!synth || fluid_synth_sfload(synth, path->c_str(), 1) == FLUID_FAILED) {
        if (synth)
            delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        error = "cannot load the SoundFont " + *path + ": FluidSynth does not understand it";
        return false;
    }
    made = {settings, synth, rate};
    return true;
}

void SynthPool::joinPreload() {
    if (m_preload.joinable())
        m_preload.join();
}

void SynthPool::preload(int rate) {
    std::lock_guard lock(m_mutex);
    if (m_preload.joinable() || !m_idle.empty() || !m_lent.empty())
        return;
    m_preload = std::thread([this, rate] {
        Idle made{};
        std::string ignored; // the first real open reports the problem
        if (create(rate, made, ignored)) {
            std::lock_guard inner(m_mutex);
            m_idle.push_back(made);
        }
    });
}

SynthPool::Lease SynthPool::acquire(int rate, std::string& error) {
    std::thread loading;
    {
        std::lock_guard lock(m_mutex);
        loading = std::move(m_preload);
    }
    if (loading.joinable())
        loading.join(); // the preload puts its synthesizer among the idle ones
    Idle chosen{};
    {
        std::lock_guard lock(m_mutex);
        auto match = std::find_if(m_idle.begin(), m_idle.end(),
                                  [rate](const Idle& idle) { return idle.rate == rate; });
        if (match != m_idle.end()) {
            chosen = *match;
            m_idle.erase(match);
        }
    }
    if (!chosen.synth && !create(rate, chosen, error)) {
        std::lock_guard lock(m_mutex);
        // Said once, at the first MIDI song: every later one fails the same way.
        if (m_problem.empty())
            std::cerr << "sound: " << error << "; MIDI songs cannot play\n";
        m_problem = error;
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    m_lent.push_back(chosen);
    return Lease(chosen.synth, [this](fluid_synth_t* synth) { giveBack(synth); });
}

void SynthPool::giveBack(fluid_synth_t* synth) {
    fluid_synth_system_reset(synth);
    std::lock_guard lock(m_mutex);
    auto lent = std::find_if(m_lent.begin(), m_lent.end(),
                             [synth](const Idle& idle) { return idle.synth == synth; });
    if (lent == m_lent.end())
        return;
    m_idle.push_back(*lent);
    m_lent.erase(lent);
}

} // namespace mm::decode
