// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/AudioEngine.h"

#include "mm/MultimediaServices.h"
#include "mm/OutputVolume.h"
#include "mm/audio/SilentSink.h"
#include "text/Log.h"

#include <algorithm>
#include <utility>

namespace mm::audio {

void Completion::post(unsigned code) const {
    if (window)
        window->post({mm::MM_MCINOTIFY, code, deviceId});
}

AudioEngine::AudioEngine(std::unique_ptr<AudioSink> sink, const SoundHost& host)
    : m_host(host), m_sink(std::move(sink)) {
    std::string error;
    if (m_sink->start(*this, error)) {
        m_status = m_sink->describe();
    } else {
        text::soundLog("no usable sound device (", error, "); playing silently");
        m_sink = std::make_unique<SilentSink>();
        std::string ignored;
        m_sink->start(*this, ignored);
        m_status = m_sink->describe() + ": no usable sound device (" + error + ")";
    }
    m_rate = m_sink->rate();
    m_host.setSoundStatus(m_status.c_str());
}

AudioEngine::~AudioEngine() {
    m_sink->stop();
}

std::optional<Completion> AudioEngine::start(Voice& voice, std::optional<Completion> completion) {
    std::optional<Completion> previous;
    {
        std::lock_guard lock(m_mutex);
        auto playing = std::find_if(m_playing.begin(), m_playing.end(),
                                    [&](const Playing& entry) { return entry.voice == &voice; });
        if (playing != m_playing.end()) {
            previous = std::exchange(playing->completion, std::move(completion));
        } else {
            auto due = std::find_if(m_due.begin(), m_due.end(),
                                    [&](const Due& entry) { return entry.voice == &voice; });
            if (due != m_due.end()) {
                previous = due->completion;
                m_due.erase(due);
            }
            m_playing.push_back({&voice, std::move(completion), false});
        }
    }
    m_changed.notify_all();
    return previous;
}

std::optional<Completion> AudioEngine::stop(Voice& voice) {
    std::optional<Completion> pending;
    {
        std::lock_guard lock(m_mutex);
        auto playing = std::find_if(m_playing.begin(), m_playing.end(),
                                    [&](const Playing& entry) { return entry.voice == &voice; });
        if (playing != m_playing.end()) {
            pending = std::move(playing->completion);
            m_playing.erase(playing);
        }
        auto due = std::find_if(m_due.begin(), m_due.end(),
                                [&](const Due& entry) { return entry.voice == &voice; });
        if (due != m_due.end()) {
            pending = due->completion;
            m_due.erase(due);
        }
    }
    m_changed.notify_all();
    return pending;
}

bool AudioEngine::isPlaying(const Voice& voice) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_playing.begin(), m_playing.end(),
                       [&](const Playing& entry) { return entry.voice == &voice; });
}

void AudioEngine::waitUntilStopped(const Voice& voice) {
    if (m_sink->drivenByOwner()) {
        while (isPlaying(voice))
            m_sink->advance(static_cast<std::size_t>(m_rate) / 10);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] {
        return std::none_of(m_playing.begin(), m_playing.end(),
                            [&](const Playing& entry) { return entry.voice == &voice; });
    });
}

AudioEngine::Counters AudioEngine::counters() const {
    std::lock_guard lock(m_mutex);
    return m_counters;
}

// The software wave-out volume, set where the device has no mixer of its own; full volume (the
// rule with a mixer) leaves the frames as they are.
void AudioEngine::applyOutputVolume(float* stereo, std::size_t frames) const {
    std::uint32_t packed = m_host.outputVolume();
    if (packed == kFullVolume)
        return;
    auto gains = outputGains(packed);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        stereo[2 * frame] *= gains.left;
        stereo[2 * frame + 1] *= gains.right;
    }
}

RenderSource::Rendered AudioEngine::render(float* stereo, std::size_t frames) {
    std::lock_guard lock(m_mutex);
    Rendered result{frames, false};
    std::size_t lastEnd = 0;
    bool notifiedEnd = false;
    bool anyEnded = false;
    bool first = true;
    for (auto entry = m_playing.begin(); entry != m_playing.end();) {
        std::size_t got =
            entry->voice->render(stereo, frames, first ? Voice::Mix::Replace : Voice::Mix::Add);
        if (first)
            std::fill(stereo + 2 * got, stereo + 2 * frames, 0.0f);
        first = false;
        if (!entry->started && got > 0) {
            entry->started = true;
            m_counters.lastVoiceStart = m_counters.rendered;
        }
        if (got == frames) {
            ++entry;
            continue;
        }
        if (entry->completion) {
            m_due.push_back({entry->voice, std::move(*entry->completion),
                             m_counters.rendered + static_cast<std::int64_t>(got)});
            lastEnd = std::max(lastEnd, got);
            notifiedEnd = true;
        }
        anyEnded = true;
        entry = m_playing.erase(entry);
    }
    if (first)
        std::fill(stereo, stereo + 2 * frames, 0.0f);
    applyOutputVolume(stereo, result.frames);
    if (anyEnded)
        m_changed.notify_all();
    if (notifiedEnd) {
        // Stop right after the song, so that the sink can give the next one the chance to follow
        // without a gap; other voices still playing go on with the full block.
        if (m_playing.empty()) {
            result.frames = lastEnd;
            result.songEnded = true;
        }
        m_counters.lastSongEnd = m_counters.rendered + static_cast<std::int64_t>(lastEnd);
    }
    m_counters.rendered += static_cast<std::int64_t>(result.frames);
    return result;
}

void AudioEngine::markPlayed(std::int64_t frame) {
    std::vector<Completion> ready;
    {
        std::lock_guard lock(m_mutex);
        for (auto due = m_due.begin(); due != m_due.end();) {
            if (due->frame <= frame) {
                ready.push_back(std::move(due->completion));
                due = m_due.erase(due);
            } else {
                ++due;
            }
        }
    }
    for (const auto& completion : ready)
        completion.post(mm::MCI_NOTIFY_SUCCESSFUL);
}

bool AudioEngine::waitForSound(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_until(lock, until, [&] { return !m_playing.empty() || m_waitInterrupted; });
    m_waitInterrupted = false;
    return !m_playing.empty();
}

void AudioEngine::interruptWait() {
    {
        std::lock_guard lock(m_mutex);
        m_waitInterrupted = true;
    }
    m_changed.notify_all();
}

bool AudioEngine::isPlaying() const {
    std::lock_guard lock(m_mutex);
    return !m_playing.empty();
}

} // namespace mm::audio
