// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/MultimediaServices.h"
#include "mm/audio/AudioEngine.h"
#include "mm/audio/Voice.h"
#include "mm/decode/AudioDecoder.h"
#include "mm/mci/MciCommand.h"
#include "mm/mci/MediaOpener.h"

#include <memory>
#include <optional>
#include <string>

namespace mm::mci {

// One open device: a media file, its decoder and the voice the engine plays. Positions are in
// milliseconds, the only time format there is. UI thread only.
class MciDevice {
public:
    MciDevice(unsigned id, std::string name, DeviceType type,
              std::unique_ptr<decode::AudioDecoder> decoder, audio::AudioEngine& engine);
    // Stops; a play waiting for its end is told it was aborted.
    ~MciDevice();
    MciDevice(const MciDevice&) = delete;
    MciDevice& operator=(const MciDevice&) = delete;

    unsigned id() const { return m_id; }
    const std::string& name() const { return m_name; }
    DeviceType type() const { return m_type; }

    enum class Mode { Stopped, Playing, Paused };
    Mode mode() const;
    std::int64_t positionMs() const;
    std::int64_t lengthMs() const;

    // Plays from the current position (or `from`) to the end (or `to`). A completion that an
    // earlier play was waiting for is superseded when this one asks for one too, else aborted.
    MciError play(std::optional<Position> from, std::optional<Position> to,
                  std::optional<audio::Completion> completion);
    void stop();
    // Halts at the exact frame; resume goes on from it and keeps the play's completion.
    void pause();
    void resume();
    // A position past the end leaves the device at its end and reports the range error.
    MciError seek(Position to);
    void waitUntilStopped();

private:
    std::int64_t frameOf(const Position& position) const;
    void abortPending(std::optional<audio::Completion> pending, unsigned code);

    unsigned m_id;
    std::string m_name;
    DeviceType m_type;
    std::unique_ptr<decode::AudioDecoder> m_decoder;
    audio::AudioEngine& m_engine;
    audio::Voice m_voice;
    Mode m_mode = Mode::Stopped;
    std::optional<audio::Completion> m_pausedCompletion;
};

} // namespace mm::mci
