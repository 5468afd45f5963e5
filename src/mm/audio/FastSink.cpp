#include "mm/audio/FastSink.h"

#include <algorithm>

namespace mm::audio {

FastSink::FastSink(Options options) : m_options(options), m_block(2 * options.period) {}

bool FastSink::start(RenderSource& source, std::string&) {
    m_source = &source;
    return true;
}

std::size_t FastSink::advance(std::size_t frames) {
    std::size_t done = 0;
    while (m_source && done < frames) {
        auto rendered = m_source->render(m_block.data(), std::min(m_options.period, frames - done));
        if (m_options.capture)
            m_captured.insert(m_captured.end(), m_block.begin(),
                              m_block.begin() + static_cast<std::ptrdiff_t>(2 * rendered.frames));
        done += rendered.frames;
        m_clock += static_cast<std::int64_t>(rendered.frames);
        m_source->markPlayed(m_clock);
        if (rendered.songEnded)
            break;
    }
    return done;
}

} // namespace mm::audio
