#include "mm/decode/SndfileDecoder.h"

#include "mm/decode/WaveFactChunk.h"

#include <algorithm>
#include <sndfile.h>

namespace mm::decode {
namespace {

bool isCompressedWave(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    const int minor = format & SF_FORMAT_SUBMASK;
    const bool wave = major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
    const bool plain = minor == SF_FORMAT_PCM_U8 || minor == SF_FORMAT_PCM_S8 ||
                       minor == SF_FORMAT_PCM_16 || minor == SF_FORMAT_PCM_24 ||
                       minor == SF_FORMAT_PCM_32 || minor == SF_FORMAT_FLOAT ||
                       minor == SF_FORMAT_DOUBLE;
    return wave && !plain;
}

SNDFILE* openForReading(const std::string& path, SF_INFO& info) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // Reads past a truncated end return fewer frames; keep values in -1..1 for integer sources.
    if (file)
        sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return file;
}

} // namespace

OpenedDecoder SndfileDecoder::open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = openForReading(path, info);
    if (!file)
        return {nullptr, OpenError::Unreadable, sf_strerror(nullptr)};
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        sf_close(file);
        return {nullptr, OpenError::Unreadable, "no audio in the file"};
    }
    std::int64_t length = info.frames;
    // A compressed WAV's last block is padded; the fact chunk says where the sound ends.
    if (isCompressedWave(info.format)) {
        auto samples = waveFactSamples(path);
        if (samples && *samples > 0 && *samples < length)
            length = *samples;
    }
    std::unique_ptr<SndfileDecoder> decoder(
        new SndfileDecoder(file, info.samplerate, info.channels, length));
    decoder->m_path = path;
    decoder->m_seekable = info.seekable != 0;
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
    if (m_seekable) {
        auto reached = sf_seek(m_file, frame, SEEK_SET);
        m_position = reached < 0 ? m_position : reached;
        return m_position;
    }
    // libsndfile cannot seek in some formats (GSM 6.10): decode up to the frame, from here when it
    // lies ahead, else from the start of a fresh handle.
    if (frame < m_position) {
        SF_INFO info{};
        SNDFILE* fresh = openForReading(m_path, info);
        if (!fresh)
            return m_position;
        sf_close(m_file);
        m_file = fresh;
        m_position = 0;
    }
    constexpr sf_count_t kChunk = 4096;
    m_wide.resize(static_cast<std::size_t>(kChunk * m_fileChannels));
    while (m_position < frame) {
        auto got = sf_readf_float(m_file, m_wide.data(), std::min(kChunk, frame - m_position));
        if (got <= 0)
            break;
        m_position += got;
    }
    return m_position;
}

std::size_t SndfileDecoder::read(float* interleaved, std::size_t frames) {
    frames = static_cast<std::size_t>(
        std::clamp<std::int64_t>(m_length - m_position, 0, static_cast<std::int64_t>(frames)));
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
