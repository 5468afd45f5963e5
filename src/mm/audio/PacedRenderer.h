// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace mm::audio {

// The thread that keeps a device's buffer filled from the engine, for sinks that play in real
// time. While something plays it keeps up to `capacity` frames queued, topping the queue up to
// that once it is half empty: one wake-up per half buffer, a few a second. What is queued but not
// yet taken by the device can be dropped (a pause, a stop), so that a long queue does not make
// them late. When nothing plays and all has gone out, a device that can sleep is put to sleep
// (and released after a while) and the thread waits for the next play without waking; any other
// device gets a little silence queued. When a song ends it posts the completion shortly before
// the device reaches the song's last frame and then holds back, so that the next song the UI
// starts follows without a gap.
class PacedRenderer {
public:
    // The device side, implemented by the sink.
    class Device {
    public:
        virtual ~Device() = default;
        // Renderer thread. Frames the device has taken so far.
        virtual std::int64_t framesConsumed() = 0;
        // Any thread: the same count, read without changing anything.
        virtual std::int64_t framesTaken() const = 0;
        // Renderer thread. Queues frames for the device.
        virtual void write(const float* stereo, std::size_t frames) = 0;
        // Keep the device from taking frames between lockOutput() and unlockOutput(), while
        // queued frames are dropped; called with the renderer not writing, from any thread.
        virtual void lockOutput() {}
        virtual void unlockOutput() {}
        // Drops what is queued from output frame `frame` on, handing it over in `dropped`.
        virtual void discardFrom(std::int64_t frame, std::vector<float>& dropped) {
            (void)frame;
            (void)dropped;
        }
        // Whether the device may stop taking frames while nothing plays: only one whose count
        // of frames consumed stands still meanwhile (a device paced by a clock of its own keeps
        // being fed silence).
        virtual bool canSleep() const { return false; }
        // Renderer thread. Stops the device taking frames (true) or starts it again (false).
        virtual void setAsleep(bool asleep) { (void)asleep; }
        // Renderer thread, asleep for a while: lets go of the device itself, whose own thread
        // may go on waking while it is merely paused. setAsleep(false) takes it again.
        virtual void release() {}
    };

    struct Timing {
        int rate = 44100;
        std::size_t period = 1024;        // frames rendered at a time
        std::size_t capacity = 16384;     // frames queued ahead while playing
        std::size_t idleFill = 2048;      // frames of silence queued ahead while idle
        std::size_t holdMargin = 256;     // after a song end, wait for the next until this close
        std::size_t completionLead = 768; // post the completion this many frames before the end
    };

    PacedRenderer(RenderSource& source, Device& device, Timing timing);
    ~PacedRenderer();

    void start();
    void stop();

    // Any thread. See AudioSink::framesPlayed() and AudioSink::dropQueued().
    std::int64_t framesPlayed() const { return m_device.framesTaken(); }
    void dropQueued(AudioSink::QueueCut& cut);

private:
    void run();

    RenderSource& m_source;
    Device& m_device;
    Timing m_timing;
    std::atomic<bool> m_stopping{false};
    // Held while a block is rendered and written, and while the device is put to sleep, woken or
    // released, so that a drop from another thread finds the queue and the device still.
    std::mutex m_writeMutex;
    std::int64_t m_rendered = 0;   // frames written to the device so far
    std::int64_t m_holdUntil = -1; // after a song end: hold back until the device is here
    std::thread m_thread;
};

} // namespace mm::audio
