// SPDX-License-Identifier: GPL-3.0-or-later
// The one symbol of the sound module (see mm/SoundModule.h): everything else in it is private.
#include "mm/SoundModule.h"
#include "mm/audio/SinkFactory.h"
#include "mm/mci/MciInterpreter.h"
#include "mm/mci/SongProbing.h"

#include <exception>

namespace {

mm::MciService* createMciService(const mm::SoundHost& host, std::string& error) {
    try {
        auto service = std::make_unique<mm::mci::MciInterpreter>(
            mm::audio::createSink(mm::audio::sinkKindFromEnvironment()), host);
        // The SoundFont loads in the background once a list holds a MIDI song (expectSongs).
        return service.release();
    } catch (const std::exception& failure) {
        error = std::string("the sound output cannot start: ") + failure.what();
        return nullptr;
    }
}

void probeSong(const char* path, const char* deviceType, mm::SongProbe* probe) {
    try {
        *probe = mm::mci::probeSong(path, deviceType);
    } catch (const std::exception& failure) {
        *probe = {};
        probe->problem = failure.what();
    }
}

} // namespace

extern "C" const mm::SoundModuleEntry sorvanti_sound_module_entry{
    mm::kSoundModuleAbi, SORVANTI_VERSION, &createMciService, &probeSong};
