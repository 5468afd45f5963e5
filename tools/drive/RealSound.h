// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Window.h"
#include "mm/audio/FastSink.h"
#include "mm/mci/MciInterpreter.h"

#include <chrono>

namespace drive {

// `--mci=real`: the real MCI service on the fast sink, whose clock moves only when the script
// waits, together with the dialog's timers.
class RealSound {
public:
    RealSound();
    mm::MciService& service() { return m_mci; }
    // Lets `duration` of the sink's clock pass a millisecond at a time, handling what is posted.
    void wait(std::chrono::milliseconds duration, Window& host);

private:
    mm::audio::FastSink* m_sink = nullptr;
    mm::mci::MciInterpreter m_mci;
    std::int64_t m_elapsedMs = 0;
};

} // namespace drive
