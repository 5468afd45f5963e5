// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace mm::audio {

// What a sink pulls from: the engine. Output is interleaved stereo float at the sink's rate.
class RenderSource {
public:
    virtual ~RenderSource() = default;

    struct Rendered {
        std::size_t frames = 0;
        // The block stops short right after the last frame of a play that asked to be told of its
        // end; the sink may wait a little for the next song before rendering on.
        bool songEnded = false;
    };
    // Sink thread. Fills up to `frames` frames (silence where nothing plays).
    virtual Rendered render(float* stereo, std::size_t frames) = 0;
    // Sink thread. The device has played (or is about to play) every frame before `frame`, counted
    // from the first frame ever rendered; completions due by then are posted.
    virtual void markPlayed(std::int64_t frame) = 0;
    // Sink thread. Waits until something plays or the time has passed; returns whether anything
    // plays.
    virtual bool waitForSound(std::chrono::steady_clock::time_point until) = 0;
    // Any thread.
    virtual bool isPlaying() const = 0;
    // Any thread. Makes the current or the next waitForSound() return at once, for a sink that is
    // stopping.
    virtual void interruptWait() = 0;
    // Sink thread, while something plays and the queue is full enough: waits until the time has
    // come, or until what plays changes (a play starts or stops, queued frames were dropped).
    virtual void sleepUntil(std::chrono::steady_clock::time_point until) {
        std::this_thread::sleep_until(until);
    }
    // The device's thread, for a sink that queues ahead: applies the volume to frames as they go
    // out, so that a change is heard at once rather than after the queue.
    virtual void applyOutputGain(float* stereo, std::size_t frames) const {
        (void)stereo;
        (void)frames;
    }
};

// Where the engine's output goes. One sink is started once and kept for the life of the engine.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // Frames per second; fixed for the life of the sink.
    virtual int rate() const = 0;
    // UI thread, once. Starts pulling from `source` (on the sink's own thread, except for a sink
    // that its owner drives). Returns false with the reason when the device cannot be used.
    virtual bool start(RenderSource& source, std::string& error) = 0;
    // UI thread. After it returns the source is no longer called.
    virtual void stop() = 0;
    // A line for the user: which output plays the sound.
    virtual std::string describe() const = 0;
    // UI thread. A sink driven by its owner renders up to `frames` frames now and returns how many
    // (fewer when a song ended, so that the owner can handle the completion first); a sink that
    // runs by itself returns 0.
    virtual std::size_t advance(std::size_t frames) {
        (void)frames;
        return 0;
    }
    virtual bool drivenByOwner() const { return false; }

    // Whether the sink keeps rendered frames queued ahead of the device. Such a sink applies the
    // volume as frames go out (RenderSource::applyOutputGain), says how far the device has got
    // and can drop what it has queued.
    virtual bool queuesAhead() const { return false; }
    // Any thread, for a sink that queues ahead: the frames the device has taken, counted like
    // markPlayed()'s frames.
    virtual std::int64_t framesPlayed() const { return 0; }
    // Who drops queued frames, and takes them back. Both are called while the sink renders
    // nothing and its device takes nothing.
    class QueueCut {
    public:
        virtual ~QueueCut() = default;
        // Given the frames the device has taken: the output frame from which the queue is to be
        // dropped (at least `played`; at or past the frames rendered, nothing is dropped).
        virtual std::int64_t choose(std::int64_t played) = 0;
        // The frames dropped (interleaved stereo, from the cut on), when there were any. The
        // next frame rendered goes out in the place of the first.
        virtual void dropped(std::vector<float> stereo) = 0;
    };
    // Any thread but the sink's, for a sink that queues ahead: drops the frames queued from the
    // frame `cut` chooses.
    virtual void dropQueued(QueueCut& cut) { (void)cut; }
};

} // namespace mm::audio
