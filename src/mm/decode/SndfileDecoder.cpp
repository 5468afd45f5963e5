// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/SndfileDecoder.h"

#include "mm/decode/WaveFactChunk.h"

#include <algorithm>
#include <sndfile.h>
#include <unistd.h>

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

// Reads past a truncated end return fewer frames; keep values in -1..1 for integer sources.
SNDFILE* readingFloats(SNDFILE* file) {
    if (file)
        sf_command(file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    return file;
}

SNDFILE* openForReading(const std::string& path, SF_INFO& info) {
    return readingFloats(sf_open(path.c_str(), SFM_READ, &info));
}

// The descriptor stays the caller's: libsndfile neither closes it on failure nor with the handle.
SNDFILE* openForReading(int fd, SF_INFO& info) {
    return readingFloats(sf_open_fd(fd, SFM_READ, &info, SF_FALSE));
}

} // namespace

OpenedDecoder SndfileDecoder::open(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = openForReading(path, info);
    auto result = opened(file, info, [&path] { return waveFactSamples(path); });
    if (result.decoder)
        static_cast<SndfileDecoder&>(*result.decoder).m_path = path;
    return result;
}

OpenedDecoder SndfileDecoder::open(int fd) {
    // The fact chunk and a fresh start where libsndfile cannot seek back come from the same
    // descriptor, never from the name, which may by now be another file's.
    os::FileDescriptor owned(fd);
    SF_INFO info{};
    SNDFILE* file = openForReading(fd, info);
    auto result = opened(file, info, [fd] { return waveFactSamples(fd); });
    if (result.decoder)
        static_cast<SndfileDecoder&>(*result.decoder).m_fd = std::move(owned);
    return result;
}

OpenedDecoder
SndfileDecoder::opened(SNDFILE* file, const SF_INFO& info,
                       const std::function<std::optional<std::int64_t>()>& factSamples) {
    if (!file) {
        // What the user can act on first; the library's own words for anything else.
        if (sf_error(nullptr) == SF_ERR_UNRECOGNISED_FORMAT)
            return {nullptr, OpenError::Unreadable, "unknown format"};
        return {nullptr, OpenError::Unreadable, sf_strerror(nullptr)};
    }
    if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
        sf_close(file);
        return {nullptr, OpenError::Unreadable, "no audio in the file"};
    }
    std::int64_t length = info.frames;
    // A compressed WAV's last block is padded; the fact chunk says where the sound ends.
    if (isCompressedWave(info.format)) {
        auto samples = factSamples();
        if (samples && *samples > 0 && *samples < length)
            length = *samples;
    }
    std::unique_ptr<SndfileDecoder> decoder(
        new SndfileDecoder(file, info.samplerate, info.channels, length));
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

SNDFILE* SndfileDecoder::reopen(SF_INFO& info) const {
    if (!m_fd.isOpen())
        return openForReading(m_path, info);
    // The new handle reads the same descriptor from its start; the old one, about to be closed,
    // gets its offset back if the new one cannot be made.
    const off_t offset = ::lseek(m_fd.get(), 0, SEEK_CUR);
    if (offset < 0 || ::lseek(m_fd.get(), 0, SEEK_SET) != 0)
        return nullptr;
    SNDFILE* fresh = openForReading(m_fd.get(), info);
    if (!fresh)
        ::lseek(m_fd.get(), offset, SEEK_SET);
    return fresh;
}

SndfileDecoder::SndfileDecoder(SNDFILE* file, int rate, int channels, std::int64_t length)
    : m_file(file), m_rate(rate), m_fileChannels(channels), m_length(length) {}

SndfileDecoder::~SndfileDecoder() {
    // The handle reads the descriptor, which m_fd closes after it.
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
        SNDFILE* fresh = reopen(info);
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
