// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/SoundHost.h"
#include "mm/audio/AudioSink.h"
#include "mm/audio/Voice.h"
#include "ui/MessagePort.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace mm::audio {

// Who is told when a play ends: MM_MCINOTIFY to `window` with the code and `deviceId`.
struct Completion {
    ui::MessagePortRef window;
    long deviceId = 0;

    void post(unsigned code) const;
};

// Plays voices into one sink that is started once and kept. The UI thread starts and stops
// voices; the sink's thread renders them. A voice started with a completion has it posted with
// code 1 once its last frame has gone out; a completion that the owner takes back (stop, close,
// another play) is the owner's to post with another code. Each completion is posted exactly once.
class AudioEngine : public RenderSource {
public:
    // Starts the sink; when it cannot be used, falls back to the silent sink and says so once.
    // The host gives the volume to apply and hears which output plays.
    explicit AudioEngine(std::unique_ptr<AudioSink> sink,
                         const SoundHost& host = programSoundHost());
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    int rate() const { return m_rate; }
    AudioSink& sink() { return *m_sink; }
    // Which output plays the sound, for the user.
    const std::string& outputStatus() const { return m_status; }

    // UI thread. Starts the voice (or lets it play on); returns the completion it had, if any.
    std::optional<Completion> start(Voice& voice, std::optional<Completion> completion);
    // UI thread. Stops the voice; after return the sink no longer touches it. Returns the
    // completion that had not been posted. Where the sink queues ahead, what it has queued from
    // the voice's first frame not yet taken by the device is dropped, so that the sound stops
    // now, and the voice is put back to that frame: a start goes on from the frame after the last
    // one the device took. Other voices playing are put back to the same point.
    std::optional<Completion> stop(Voice& voice);
    bool isPlaying(const Voice& voice) const;
    // UI thread. The voice's frame that the device is at while it plays (the voice's position
    // while it does not), rather than the one the sink has rendered up to.
    std::int64_t position(const Voice& voice) const;
    // UI thread. Returns once the voice no longer plays (a play that waits for its end).
    void waitUntilStopped(const Voice& voice);

    // Frames rendered since the start, and where the last song-end was: for measuring gaps.
    struct Counters {
        std::int64_t rendered = 0;
        std::int64_t lastSongEnd = -1;    // output frame after the last frame of a notified play
        std::int64_t lastVoiceStart = -1; // output frame of the first frame of the latest start
    };
    Counters counters() const;

    // RenderSource
    Rendered render(float* stereo, std::size_t frames) override;
    void markPlayed(std::int64_t frame) override;
    bool waitForSound(std::chrono::steady_clock::time_point until) override;
    bool isPlaying() const override;
    void interruptWait() override;
    void sleepUntil(std::chrono::steady_clock::time_point until) override;
    void applyOutputGain(float* stereo, std::size_t frames) const override;

private:
    struct Playing {
        Voice* voice;
        std::optional<Completion> completion;
        bool started; // has rendered a frame since start()
    };
    struct Due {
        Voice* voice;
        Completion completion;
        std::int64_t frame;
    };

    // Where a voice's rendered frames went out: `frames` output frames from `frame` on, taken
    // from the voice's frames `from` up to `to`. Kept for what the device has not yet taken.
    struct Mark {
        const Voice* voice;
        std::int64_t frame;
        std::int64_t frames;
        std::int64_t from;
        std::int64_t to;
    };

    void applyOutputVolume(float* stereo, std::size_t frames) const;
    // With m_mutex held: the voice's frame that went out at output frame `frame`.
    std::int64_t positionAt(const Voice& voice, std::int64_t frame) const;
    // Stopping `voice` in a sink that queues ahead: where its queued frames are dropped, and
    // what becomes of the frames dropped.
    std::int64_t chooseCut(Voice& voice, std::int64_t played);
    void takeBack(Voice& voice, std::int64_t cut, std::vector<float> stereo);
    void changed();

    SoundHost m_host;
    std::unique_ptr<AudioSink> m_sink;
    int m_rate = 0;
    std::string m_status;

    // Held by render() for the whole block, across every voice's decoding and resampling, and by
    // start() and stop(). That is what makes it safe for the window's thread to change a voice
    // that is not playing (Voice::seek, which calls into the decoder, and setEndFrame, which
    // resets the resampler) with no lock of the voice's own: once stop() has returned, the sink's
    // thread is not inside that voice and does not enter it again until start() hands it back,
    // and taking the lock in start() publishes the changes to the sink's thread. The price is
    // that a stop from the window's thread may wait for the block being rendered. Whoever moves
    // decoding out from under this lock must give each voice a lock of its own first.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Playing> m_playing;
    std::vector<Due> m_due; // ended, posted once the device has played their last frame
    Counters m_counters;
    std::deque<Mark> m_marks;       // only for a sink that queues ahead
    std::uint64_t m_generation = 0; // counts changes of what plays, for sleepUntil()
    bool m_waitInterrupted = false;
};

} // namespace mm::audio
