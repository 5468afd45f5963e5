// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/audio/SilentSink.h"

namespace mm::audio {

// Discards the sound and works out the frames taken from the steady clock alone, which is what
// PacedRenderer sees as the device's progress.
SilentSink::SilentSink(Options options) : m_options(options) {
    m_options.timing.rate = options.rate;
}

SilentSink::~SilentSink() {
    stop();
}

bool SilentSink::start(RenderSource& source, std::string&) {
    // Set before the renderer exists, since framesTaken() counts from it.
    m_startedAt = std::chrono::steady_clock::now();
    PacedRenderer::Device& device = *this;
    m_renderer = std::make_unique<PacedRenderer>(source, device, m_options.timing);
    m_renderer->start();
    return true;
}

void SilentSink::stop() {
    if (m_renderer)
        m_renderer->stop();
    // With the pointer null, a second stop(), such as the destructor's, does nothing.
    m_renderer.reset();
}

void SilentSink::dropQueued(QueueCut& cut) {
    if (m_renderer)
        m_renderer->dropQueued(cut);
}

std::int64_t SilentSink::framesTaken() const {
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_startedAt;
    // Half a second at 44100 and speed 2.0 gives 44100; a part of a frame is cut off.
    return static_cast<std::int64_t>(elapsed.count() * m_options.rate * m_options.speed);
}

} // namespace mm::audio
