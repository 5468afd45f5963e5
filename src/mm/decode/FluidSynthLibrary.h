// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fluidsynth.h>
#include <string>

namespace mm::decode {

// The FluidSynth functions the player calls, taken from the library when the first MIDI song is
// near rather than linked in: the library brings some forty others with it (its audio drivers,
// its shell, its DLS loader and what those need), megabytes that a list without MIDI has no use
// for. Without the library, only MIDI songs are refused.
struct FluidSynthLibrary {
    decltype(&::fluid_set_log_function) setLogFunction;
    decltype(&::new_fluid_settings) newSettings;
    decltype(&::delete_fluid_settings) deleteSettings;
    decltype(&::fluid_settings_setnum) settingsSetNumber;
    decltype(&::fluid_settings_setint) settingsSetInteger;
    decltype(&::new_fluid_synth) newSynth;
    decltype(&::delete_fluid_synth) deleteSynth;
    decltype(&::new_fluid_defsfloader) newSoundFontLoader;
    decltype(&::delete_fluid_sfloader) deleteSoundFontLoader;
    decltype(&::fluid_sfloader_set_callbacks) setLoaderCallbacks;
    decltype(&::fluid_synth_add_sfloader) addSoundFontLoader;
    decltype(&::fluid_synth_sfload) loadSoundFont;
    decltype(&::fluid_synth_system_reset) systemReset;
    decltype(&::fluid_synth_all_sounds_off) allSoundsOff;
    decltype(&::fluid_synth_get_internal_bufsize) blockFrames;
    decltype(&::fluid_synth_get_active_voice_count) activeVoices;
    decltype(&::fluid_synth_write_float) writeFloat;
    decltype(&::fluid_synth_noteon) noteOn;
    decltype(&::fluid_synth_noteoff) noteOff;
    decltype(&::fluid_synth_key_pressure) keyPressure;
    decltype(&::fluid_synth_cc) controlChange;
    decltype(&::fluid_synth_program_change) programChange;
    decltype(&::fluid_synth_channel_pressure) channelPressure;
    decltype(&::fluid_synth_pitch_bend) pitchBend;
    decltype(&::fluid_synth_sysex) systemExclusive;
};

// FluidSynth's library, opened at the first call from any thread and kept; nothing, with the
// reason in `error`, when it cannot be opened.
const FluidSynthLibrary* fluidSynth(std::string& error);

// The library, where it is known to be open: a synthesizer was made with it.
const FluidSynthLibrary& openedFluidSynth();

} // namespace mm::decode
