// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaNumbers.h"
#include "mm/MultimediaServices.h"
#include "mm/audio/AudioEngine.h"
#include "mm/audio/AudioSink.h"
#include "mm/mci/MciCommand.h"
#include "mm/mci/MciDevice.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mm::mci {

// The MCI command-string service on our own audio engine: parses each command into an
// MciCommand, then runs the verb's handler from the verb table on the table of open devices.
// UI thread only; completions come back as posted MM_MCINOTIFY messages.
class MciInterpreter : public MciService {
public:
    explicit MciInterpreter(std::unique_ptr<audio::AudioSink> sink,
                            const SoundHost& host = programSoundHost());
    ~MciInterpreter() override;

    MciError sendString(std::string_view command, const ui::MessagePortRef& callback) override;
    // The same, with the text that a status command returns.
    MciError sendString(std::string_view command, std::string& returned,
                        const ui::MessagePortRef& callback);
    // Any thread: only starts the SoundFont pool's survey of the songs (see SynthPool::expect).
    void expectSongs(const std::vector<std::string>& names) override;

    audio::AudioEngine& engine() { return *m_engine; }
    std::size_t openDevices() const { return m_devices.size(); }

    // The verbs' handlers, named in the verb table.
    MciError open(const MciCommand& command, std::string& returned,
                  const ui::MessagePortRef& callback);
    MciError close(const MciCommand& command, std::string& returned,
                   const ui::MessagePortRef& callback);
    MciError play(const MciCommand& command, std::string& returned,
                  const ui::MessagePortRef& callback);
    MciError stop(const MciCommand& command, std::string& returned,
                  const ui::MessagePortRef& callback);
    MciError pause(const MciCommand& command, std::string& returned,
                   const ui::MessagePortRef& callback);
    MciError resume(const MciCommand& command, std::string& returned,
                    const ui::MessagePortRef& callback);
    MciError seek(const MciCommand& command, std::string& returned,
                  const ui::MessagePortRef& callback);
    MciError status(const MciCommand& command, std::string& returned,
                    const ui::MessagePortRef& callback);
    MciError set(const MciCommand& command, std::string& returned,
                 const ui::MessagePortRef& callback);

private:
    // Tells the host why MIDI songs cannot play, when that is known.
    void reportSoundFont(const std::string& problem) const;
    MciDevice* find(std::string_view name);
    unsigned freeId() const;
    // A command other than play that asked for notify is told at once that it is done.
    void notifyDone(const MciCommand& command, const ui::MessagePortRef& callback,
                    unsigned deviceId);
    // Runs `action` (returning 0 or an error) on the device the command names, then notifies.
    template <typename Action>
    MciError onDevice(const MciCommand& command, const ui::MessagePortRef& callback,
                      Action action) {
        auto* device = find(command.device);
        if (!device)
            return MCIERR_INVALID_DEVICE_NAME;
        if (auto error = action(*device))
            return error;
        notifyDone(command, callback, device->id());
        return 0;
    }

    SoundHost m_host;
    std::unique_ptr<audio::AudioEngine> m_engine; // outlives the devices
    std::vector<std::unique_ptr<MciDevice>> m_devices;
};

} // namespace mm::mci
