// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/SongProbe.h"
#include "mm/SoundHost.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The desktop program's real sound (the MCI command interpreter, the decoders, the audio engine
// and the libraries under them: SDL, libsndfile, libmpg123, FluidSynth) is a module that the
// program loads once its window shows, so that the window does not wait for forty libraries to
// load and for the sound device to be probed. The module holds its own copy of the pure helpers
// it needs (file name resolution, text) and reaches the program's state only through the host
// table it is given; the program exports nothing to it. Tests, the driver and the benchmarks link
// the sound library directly instead.
namespace mm {

// The layout of SoundModuleEntry and SoundHost and the meaning of their members. Raise it with
// every change to either: a module of another number is refused before anything else of its
// entry is read.
inline constexpr std::uint32_t kSoundModuleAbi = 4;

// What the module's one exported symbol holds.
struct SoundModuleEntry {
    // First, so that a module of any number can be told apart.
    std::uint32_t abi;
    // The program's version the module was built with: a module of another build is refused.
    const char* version;
    // Makes the MCI service on the output SORVANTI_AUDIO_SINK names (falling back to the silent
    // sink when there is no device); it loads the SoundFont in the background once a list with a
    // MIDI song is loaded (MciService::expectSongs). Nothing, with the reason in `error`, when it
    // cannot. The caller owns the service and deletes it; the host table outlives it.
    MciService* (*createMciService)(const SoundHost& host, std::string& error);
    // Opens the file at `path` as an open of the given device type ("waveaudio", "mpegvideo",
    // "sequencer", or "" for the type the file's content asks for) would, and says into `probe`
    // which decoder plays it and how long it plays. Any thread; needs no sound output.
    void (*probeSong)(const char* path, const char* deviceType, SongProbe* probe);
};

inline constexpr const char* kSoundModuleEntryName = "sorvanti_sound_module_entry";
inline constexpr const char* kSoundModuleFileName = "sorvanti-sound.so";

// Where a program at `program` looks for the module, in order: beside it as installed
// (BINDIR/../lib/sorvanti/), then, for a program inside the build tree, the tree's own module.
std::vector<std::filesystem::path> soundModuleCandidates(const std::filesystem::path& program);

// Why the module at `path` must not be loaded, or nothing when it may: the module, its folder and
// every folder above it up to the root (also those a symbolic link leads to) must be owned by root
// or by this user and writable by nobody else, as usual for code a program loads from beside
// itself; otherwise another user who can write there could plant code that runs as this user. A
// folder others may write to passes only with the sticky bit, as /tmp has it.
std::optional<std::string> untrustedSoundModule(const std::filesystem::path& path);

// Loads the module at `path` (kept loaded for the life of the process) and makes its service on
// this program's host table. A module untrustedSoundModule refuses is never opened.
std::unique_ptr<MciService> loadSoundModule(const std::filesystem::path& path, std::string& error);

// The same for the running program (/proc/self/exe), from the first candidate that exists.
std::unique_ptr<MciService> loadProgramSoundModule(std::string& error);

// The running program's module's probe of a song, made without a sound output; nothing, with
// the reason in `error`, when the module cannot be loaded.
SongProber loadProgramSongProber(std::string& error);

} // namespace mm
