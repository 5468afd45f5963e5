// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/FluidSynthLibrary.h"

#include <cstdlib>
#include <dlfcn.h>
#include <optional>

namespace mm::decode {
namespace {

// The library of FluidSynth 2, whose interface number 3 is part of its name: the one the
// headers built against describe.
static_assert(FLUIDSYNTH_VERSION_MAJOR == 2);
constexpr const char* kLibraryName = "libfluidsynth.so.3";

struct Opened {
    std::optional<FluidSynthLibrary> library;
    std::string error;
};

// FluidSynth's own chatter would go to stderr; we report what matters ourselves.
void quiet(int, const char*, void*) {}

template <typename Function>
void take(void* handle, const char* name, Function& function, std::string& missing) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function && missing.empty())
        missing = name;
}

Opened open() {
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        return {std::nullopt,
                "cannot load FluidSynth: " + std::string(reason ? reason : kLibraryName)};
    }
    FluidSynthLibrary library{};
    std::string missing;
    take(handle, "fluid_set_log_function", library.setLogFunction, missing);
    take(handle, "new_fluid_settings", library.newSettings, missing);
    take(handle, "delete_fluid_settings", library.deleteSettings, missing);
    take(handle, "fluid_settings_setnum", library.settingsSetNumber, missing);
    take(handle, "fluid_settings_setint", library.settingsSetInteger, missing);
    take(handle, "new_fluid_synth", library.newSynth, missing);
    take(handle, "delete_fluid_synth", library.deleteSynth, missing);
    take(handle, "new_fluid_defsfloader", library.newSoundFontLoader, missing);
    take(handle, "delete_fluid_sfloader", library.deleteSoundFontLoader, missing);
    take(handle, "fluid_sfloader_set_callbacks", library.setLoaderCallbacks, missing);
    take(handle, "fluid_synth_add_sfloader", library.addSoundFontLoader, missing);
    take(handle, "fluid_synth_sfload", library.loadSoundFont, missing);
    take(handle, "fluid_synth_system_reset", library.systemReset, missing);
    take(handle, "fluid_synth_all_sounds_off", library.allSoundsOff, missing);
    take(handle, "fluid_synth_get_internal_bufsize", library.blockFrames, missing);
    take(handle, "fluid_synth_get_active_voice_count", library.activeVoices, missing);
    take(handle, "fluid_synth_write_float", library.writeFloat, missing);
    take(handle, "fluid_synth_noteon", library.noteOn, missing);
    take(handle, "fluid_synth_noteoff", library.noteOff, missing);
    take(handle, "fluid_synth_key_pressure", library.keyPressure, missing);
    take(handle, "fluid_synth_cc", library.controlChange, missing);
    take(handle, "fluid_synth_program_change", library.programChange, missing);
    take(handle, "fluid_synth_channel_pressure", library.channelPressure, missing);
    take(handle, "fluid_synth_pitch_bend", library.pitchBend, missing);
    take(handle, "fluid_synth_sysex", library.systemExclusive, missing);
    if (!missing.empty()) {
        dlclose(handle);
        return {std::nullopt,
                std::string("cannot use FluidSynth: ") + kLibraryName + " has no " + missing};
    }
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        library.setLogFunction(level, quiet, nullptr);
    // Kept open for the life of the process, like the synthesizers made with it.
    return {library, {}};
}

// Never destroyed: the pool, which outlives any static made after it, still frees its
// synthesizers with the library at exit.
const Opened& opened() {
    static const Opened* const once = new Opened(open());
    return *once;
}

} // namespace

const FluidSynthLibrary* fluidSynth(std::string& error) {
    const Opened& library = opened();
    if (!library.library) {
        error = library.error;
        return nullptr;
    }
    return &*library.library;
}

const FluidSynthLibrary& openedFluidSynth() {
    const Opened& library = opened();
    if (!library.library)
        std::abort(); // no synthesizer can have been made
    return *library.library;
}

} // namespace mm::decode
