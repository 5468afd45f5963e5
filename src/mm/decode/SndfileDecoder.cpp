#include "mm/decode/SndfileDecoder.h"

#include <algorithm>
#include <sndfile.h>

namespace mm::decode {

OpenedDecoder SndfileDecoder::open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return {nullptr, OpenError::Unreadable, sf_strerror(nullptr)};
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        sf_close(file);
        return {nullptr, OpenError::Unreadable, "no audio in the file"};
    }
    // Reads past a truncated end return fewer frames; keep values in -1..1 for integer sources.
    sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    std::unique_ptr<SndfileDecoder> decoder(
        new SndfileDecoder(file, info.samplerate, info.channels, info.frames));
    if (info.channels > 2) {
        std::vector<int> positions(static_cast<std::size_t>(info.channels));
        if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, positions.data(),
                       static_cast<int>(positions.size() * sizeof(int))) != SF_TRUE)
            positions.clear();
        decoder->m_downmix.emplace(info.channels, positions);
    }
    return {std::move(decoder), OpenError::None, {}};
}

SndfileDecoder::SndfileDecoder(SNDFILE* file, int rate, int channels, std::int64_t length)
    : m_file(file), m_rate(rate), m_fileChannels(channels), m_length(length) {}

SndfileDecoder::~SndfileDecoder() {
    sf_close(m_file);
}

std::int64_t SndfileDecoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, m_length);
    auto reached = sf_seek(m_file, frame, SEEK_SET);
    m_position = reached < 0 ? m_position : reached;
    return m_position;
}

std::size_t SndfileDecoder::read(float* interleaved, std::size_t frames) {
    sf_count_t got = 0;
    if (m_fileChannels <= 2) {
        got = sf_readf_float(m_file, interleaved, static_cast<sf_count_t>(frames));
    } else {
        m_wide.resize(frames * static_cast<std::size_t>(m_fileChannels));
        got = sf_readf_float(m_file, m_wide.data(), static_cast<sf_count_t>(frames));
        if (got > 0)
            m_downmix->apply(m_wide.data(), interleaved, static_cast<std::size_t>(got));
    }
    got = std::max<sf_count_t>(got, 0);
    m_position += got;
    return static_cast<std::size_t>(got);
}

} // namespace mm::decode
