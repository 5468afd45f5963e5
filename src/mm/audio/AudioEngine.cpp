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
    // A sink that queues ahead applies the volume as frames go out; one whose queue is out of
    // reach once written (a sound server's) redoes it at a change, woken here.
    if (m_sink->queuesAhead() && m_host.watchOutputVolume)
        m_host.watchOutputVolume([](void* engine) { static_cast<AudioEngine*>(engine)->changed(); },
                                 this);
}

AudioEngine::~AudioEngine() {
    if (m_sink->queuesAhead() && m_host.unwatchOutputVolume)
        m_host.unwatchOutputVolume(this);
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
        ++m_generation;
    }
    m_changed.notify_all();
    return previous;
}

void AudioEngine::changed() {
    {
        std::lock_guard lock(m_mutex);
        ++m_generation;
    }
    m_changed.notify_all();
}

std::optional<Completion> AudioEngine::stop(Voice& voice) {
    std::optional<Completion> pending;
    bool wasOut = false; // playing, or ended with its end not yet played
    {
        std::lock_guard lock(m_mutex);
        auto playing = std::find_if(m_playing.begin(), m_playing.end(),
                                    [&](const Playing& entry) { return entry.voice == &voice; });
        if (playing != m_playing.end()) {
            pending = std::move(playing->completion);
            m_playing.erase(playing);
            wasOut = true;
        }
        auto due = std::find_if(m_due.begin(), m_due.end(),
                                [&](const Due& entry) { return entry.voice == &voice; });
        if (due != m_due.end()) {
            pending = due->completion;
            m_due.erase(due);
            wasOut = true;
        }
    }
    // A voice whose completion has been posted is not dropped: that is the song-change path, and
    // the next song follows the end that is still going out.
    if (wasOut && m_sink->queuesAhead()) {
        struct Cut : AudioSink::QueueCut {
            AudioEngine& engine;
            Voice& voice;
            std::int64_t at = 0;
            Cut(AudioEngine& owner, Voice& stopped) : engine(owner), voice(stopped) {}
            std::int64_t choose(std::int64_t played) override {
                at = engine.chooseCut(voice, played);
                return at;
            }
            void dropped(std::vector<float> stereo) override {
                engine.takeBack(voice, at, std::move(stereo));
            }
        } cut(*this, voice);
        m_sink->dropQueued(cut);
    }
    changed();
    return pending;
}

std::int64_t AudioEngine::positionAt(const Voice& voice, std::int64_t frame) const {
    for (const Mark& mark : m_marks) {
        if (mark.voice != &voice || mark.frame + mark.frames <= frame)
            continue;
        if (mark.frame >= frame)
            return mark.from;
        return mark.from + (frame - mark.frame) * (mark.to - mark.from) / mark.frames;
    }
    return voice.position();
}

// The stopped voice's first frame that the device has not taken.
std::int64_t AudioEngine::chooseCut(Voice& voice, std::int64_t played) {
    std::lock_guard lock(m_mutex);
    const std::int64_t rendered = m_counters.rendered;
    std::int64_t first = rendered;
    for (const Mark& mark : m_marks) {
        if (mark.voice == &voice && mark.frame + mark.frames > played) {
            first = mark.frame;
            break;
        }
    }
    const std::int64_t cut = std::max(first, played);
    if (cut >= rendered)
        std::erase_if(m_marks, [&](const Mark& mark) { return mark.voice == &voice; });
    return std::min(cut, rendered);
}

void AudioEngine::takeBack(Voice& voice, std::int64_t cut, std::vector<float> stereo) {
    std::lock_guard lock(m_mutex);
    std::int64_t voiceEnd = cut;
    bool others = false;
    for (const Mark& mark : m_marks) {
        if (mark.frame + mark.frames <= cut)
            continue;
        if (mark.voice == &voice)
            voiceEnd = std::max(voiceEnd, mark.frame + mark.frames);
        else
            others = true;
    }
    const std::int64_t at = positionAt(voice, cut);
    const auto own = static_cast<std::size_t>(voiceEnd - cut);
    if (!others && stereo.size() >= 2 * own) {
        // Only the stopped voice went out after the cut: what was dropped is its own frames,
        // which it plays first when it starts again. Nothing is decoded twice, and a decoder
        // that cannot seek to the frame (a synthesizer's notes) loses nothing.
        stereo.resize(2 * own);
        voice.giveBack(std::move(stereo), at);
    } else {
        // Mixed with others: the stopped voice, which the sink no longer renders, and every voice
        // still playing, which it does not render while this lock is held, go back to where they
        // were at the cut.
        voice.seek(at);
        for (const Playing& entry : m_playing) {
            const std::int64_t back = positionAt(*entry.voice, cut);
            if (back != entry.voice->position())
                entry.voice->seek(back);
        }
    }
    // A voice that ended after the cut has had its end dropped: its completion is due at once.
    for (Due& due : m_due)
        due.frame = std::min(due.frame, cut);
    std::erase_if(m_marks,
                  [&](const Mark& mark) { return mark.voice == &voice || mark.frame >= cut; });
    for (Mark& mark : m_marks) {
        if (mark.frame + mark.frames > cut) {
            const std::int64_t kept = cut - mark.frame;
            mark.to = mark.from + kept * (mark.to - mark.from) / mark.frames;
            mark.frames = kept;
        }
    }
    m_counters.rendered = cut;
    m_counters.lastSongEnd = std::min(m_counters.lastSongEnd, cut);
}

std::int64_t AudioEngine::position(const Voice& voice) const {
    if (!m_sink->queuesAhead())
        return voice.position();
    const std::int64_t played = m_sink->framesPlayed();
    std::lock_guard lock(m_mutex);
    const bool playing = std::any_of(m_playing.begin(), m_playing.end(),
                                     [&](const Playing& entry) { return entry.voice == &voice; });
    return playing ? positionAt(voice, played) : voice.position();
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

void AudioEngine::applyOutputGain(float* stereo, std::size_t frames) const {
    applyOutputVolume(stereo, frames);
}

RenderSource::Rendered AudioEngine::render(float* stereo, std::size_t frames) {
    const bool queuesAhead = m_sink->queuesAhead();
    const std::int64_t played = queuesAhead ? m_sink->framesPlayed() : 0;
    std::lock_guard lock(m_mutex);
    while (!m_marks.empty() && m_marks.front().frame + m_marks.front().frames <= played)
        m_marks.pop_front();
    Rendered result{frames, false};
    std::size_t lastEnd = 0;
    bool notifiedEnd = false;
    bool anyEnded = false;
    bool first = true;
    for (auto entry = m_playing.begin(); entry != m_playing.end();) {
        const std::int64_t from = entry->voice->position();
        std::size_t got =
            entry->voice->render(stereo, frames, first ? Voice::Mix::Replace : Voice::Mix::Add);
        if (queuesAhead && got > 0)
            m_marks.push_back({entry->voice, m_counters.rendered, static_cast<std::int64_t>(got),
                               from, entry->voice->position()});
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
    // A sink that queues ahead applies it as the frames go out.
    if (!queuesAhead)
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

void AudioEngine::sleepUntil(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(m_mutex);
    const std::uint64_t generation = m_generation;
    m_changed.wait_until(lock, until,
                         [&] { return m_generation != generation || m_waitInterrupted; });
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
