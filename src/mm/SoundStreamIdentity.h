// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the program's one output stream presents itself to a sound server (PulseAudio, or PipeWire
// through its PulseAudio interface): the application's and the stream's name, the role "music"
// and the icon the desktop shows beside it in its volume control, instead of an unnamed "Audio
// Stream" with no role. The desktop program calls presentToSoundServer() before any thread runs;
// the sound output gives SDL the rest when it starts (mm/audio/StreamIdentity.h).
namespace mm {

inline constexpr const char* kSoundApplicationName = "Sorvanti";
inline constexpr const char* kSoundStreamName = "Sorvanti";
inline constexpr const char* kSoundStreamRole = "music";
// The icon as packaging installs it (hicolor apps/sorvanti.png, sorvanti.svg), which the desktop
// entry sorvanti.desktop names too.
inline constexpr const char* kSoundIconName = "sorvanti";
// The PulseAudio client properties for PULSE_PROP, when the user has not set it: role and icon.
inline constexpr const char* kPulseProperties = "media.role=music application.icon_name=sorvanti";

// Sets PULSE_PROP to kPulseProperties unless the user has set it. Only before any thread runs:
// setenv beside another thread's getenv (fontconfig, expat and the sound libraries all read the
// environment) can crash that thread.
void presentToSoundServer();

} // namespace mm
