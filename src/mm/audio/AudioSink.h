// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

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
};

} // namespace mm::audio
