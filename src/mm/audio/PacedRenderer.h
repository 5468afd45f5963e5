// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/audio/AudioSink.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace mm::audio {

// The thread that keeps a device's buffer filled from the engine, for sinks that play in real
// time. While something plays it keeps up to `capacity` frames queued, topping the queue up to
// that once it is half empty (one wake-up per half buffer). When nothing plays and all
// has gone out, a device that can sleep is put to sleep (and released after a while) and the thread
// waits for the next play without waking; any other device gets a little silence queued. When a
// song ends it posts the completion shortly before the device reaches the song's last frame and
// then holds back, so that the next song the UI starts follows without a gap.
class PacedRenderer {
public:
    // The device side, implemented by the sink.
    class Device {
    public:
        virtual ~Device() = default;
        // Renderer thread. Frames the device has taken so far.
        virtual std::int64_t framesConsumed() = 0;
        // Renderer thread. Queues frames for the device.
        virtual void write(const float* stereo, std::size_t frames) = 0;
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
        std::size_t period = 256;         // frames rendered at a time
        std::size_t capacity = 2048;      // frames queued ahead while playing: the default buffer
        std::size_t idleFill = 512;       // frames of silence queued ahead while idle
        std::size_t holdMargin = 256;     // after a song end, wait for the next until this close
        std::size_t completionLead = 768; // post the completion this many frames before the end
    };

    PacedRenderer(RenderSource& source, Device& device, Timing timing);
    ~PacedRenderer();

    void start();
    void stop();

private:
    void run();

    RenderSource& m_source;
    Device& m_device;
    Timing m_timing;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace mm::audio
