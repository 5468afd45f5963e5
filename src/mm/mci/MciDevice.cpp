// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciDevice.h"

#include "mm/MultimediaNumbers.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace mm::mci {

MciDevice::MciDevice(unsigned id, std::string name, DeviceType type,
                     std::unique_ptr<decode::AudioDecoder> decoder, audio::AudioEngine& engine)
    : m_id(id), m_name(std::move(name)), m_type(type), m_decoder(std::move(decoder)),
      m_engine(engine), m_voice(*m_decoder, engine.rate()) {}

MciDevice::~MciDevice() {
    stop();
}

MciDevice::Mode MciDevice::mode() const {
    if (m_mode == Mode::Playing && !m_engine.isPlaying(m_voice))
        return Mode::Stopped;
    return m_mode;
}

namespace {

// Whole milliseconds, without the overflow of frames * 1000 for the enormous lengths that a
// decoder may take from a broken header.
std::int64_t toMilliseconds(std::int64_t frames, int rate) {
    const std::int64_t seconds = frames / rate;
    if (seconds > std::numeric_limits<std::int64_t>::max() / 1000 - 1)
        return std::numeric_limits<std::int64_t>::max();
    return seconds * 1000 + frames % rate * 1000 / rate;
}

} // namespace

std::int64_t MciDevice::positionMs() const {
    return toMilliseconds(std::min(m_engine.position(m_voice), m_decoder->lengthFrames()),
                          m_decoder->rate());
}

std::int64_t MciDevice::lengthMs() const {
    return toMilliseconds(m_decoder->lengthFrames(), m_decoder->rate());
}

std::int64_t MciDevice::frameOf(const Position& position) const {
    switch (position.kind) {
    case Position::Kind::Start:
        return 0;
    case Position::Kind::End:
        return m_decoder->lengthFrames();
    case Position::Kind::Milliseconds:
        break;
    }
    // The first frame at or after the time, so that the time it reads back as is the time given:
    // a seek to 7 ms at 44100 Hz goes to frame 309 (7.007 ms), which `status position` reports as
    // 7, where frame 308 (6.984 ms) would read back as 6. Milliseconds stay below 2^32.
    return (position.milliseconds * m_decoder->rate() + 999) / 1000;
}

void MciDevice::abortPending(std::optional<audio::Completion> pending, unsigned code) {
    if (pending)
        pending->post(code);
}

MciError MciDevice::play(std::optional<Position> from, std::optional<Position> to,
                         std::optional<audio::Completion> completion) {
    const std::int64_t length = m_decoder->lengthFrames();
    std::int64_t start = from ? frameOf(*from) : std::min(m_voice.position(), length);
    std::int64_t end = to ? frameOf(*to) : length;
    if (start > length || end > length || end < start)
        return MCIERR_OUTOFRANGE;

    const unsigned replacedCode = completion ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED;
    abortPending(std::exchange(m_pausedCompletion, std::nullopt), replacedCode);
    if (from || end != m_voice.endFrame()) {
        // The voice changes only while the engine does not play it.
        abortPending(m_engine.stop(m_voice), replacedCode);
        if (from)
            m_voice.seek(start);
        m_voice.setEndFrame(end);
    }
    abortPending(m_engine.start(m_voice, std::move(completion)), replacedCode);
    m_mode = Mode::Playing;
    return 0;
}

void MciDevice::stop() {
    abortPending(m_engine.stop(m_voice), MCI_NOTIFY_ABORTED);
    abortPending(std::exchange(m_pausedCompletion, std::nullopt), MCI_NOTIFY_ABORTED);
    m_mode = Mode::Stopped;
}

void MciDevice::pause() {
    if (mode() != Mode::Playing)
        return;
    m_pausedCompletion = m_engine.stop(m_voice);
    m_mode = Mode::Paused;
}

void MciDevice::resume() {
    if (m_mode != Mode::Paused)
        return;
    m_engine.start(m_voice, std::exchange(m_pausedCompletion, std::nullopt));
    m_mode = Mode::Playing;
}

MciError MciDevice::seek(Position to) {
    stop();
    std::int64_t frame = frameOf(to);
    const std::int64_t length = m_decoder->lengthFrames();
    m_voice.seek(std::min(frame, length));
    m_voice.setEndFrame(length);
    return frame > length ? MCIERR_OUTOFRANGE : 0;
}

void MciDevice::waitUntilStopped() {
    m_engine.waitUntilStopped(m_voice);
}

} // namespace mm::mci
