// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/decode/Mpg123Decoder.h"

#include "mm/decode/Layer3Reservoir.h"
#include "mm/decode/Mp3InfoHeader.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <mpg123.h>
#include <mutex>

namespace mm::decode {
namespace {

ssize_t readCallback(void* handle, void* destination, size_t bytes) {
    return static_cast<BufferedFile*>(handle)->read(destination, bytes);
}

off_t seekCallback(void* handle, off_t offset, int whence) {
    return static_cast<BufferedFile*>(handle)->seek(offset, whence);
}

// Frames decoded before a seek's target where the frames there cannot be told apart: enough for
// the bit reservoir of MPEG-1 at its lowest rates.
constexpr long kGenerousPreframes = 12;

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

OpenedDecoder Mpg123Decoder::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, OpenError::NotFound, "cannot open the file"};
    return open(fd);
}

OpenedDecoder Mpg123Decoder::open(int fd) {
    initialiseLibrary();
    std::unique_ptr<Mpg123Decoder> decoder(new Mpg123Decoder);
    decoder->m_file.adopt(fd);
    int error = MPG123_OK;
    decoder->m_handle = mpg123_new(nullptr, &error);
    if (!decoder->m_handle)
        return {nullptr, OpenError::Unreadable, mpg123_plain_strerror(error)};
    mpg123_handle* handle = decoder->m_handle;
    // MPG123_FLAGS would replace the defaults and switch gapless decoding off.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0.0);
    // After a seek the frames before the target are decoded first, to fill the bit reservoir
    // that the target frame draws on; seek() works out how many each target needs.
    mpg123_param(handle, MPG123_PREFRAMES, decoder->m_preframes, 0.0);
    // Damage longer than the default kilobyte (a bad sector, a broken download) would end the
    // song there; look for the next frame as far as the file goes, as command-line players do.
    mpg123_param(handle, MPG123_RESYNC_LIMIT, -1, 0.0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t index = 0; index < rateCount; ++index)
        mpg123_format(handle, rates[index], MPG123_STEREO, MPG123_ENC_FLOAT_32);

    if (mpg123_replace_reader_handle(handle, readCallback, seekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle, &decoder->m_file) != MPG123_OK)
        return {nullptr, OpenError::Unreadable, mpg123_strerror(handle)};
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return {nullptr, OpenError::Unreadable, "no MPEG audio frames"};
    decoder->m_rate = static_cast<int>(rate);

    // The length. libmpg123 calls its length accurate as soon as the file is open, yet without a
    // Xing/LAME header that length is the first frame's size times the file's (short for VBR), and
    // a header counts only the frames of the file it was written for (two files joined, a header
    // of another file). A header that matches the file as it stands gives the length at once;
    // every other file has its frames counted, which through the buffered reader takes a few
    // milliseconds for ten minutes.
    off_t length = 0;
    if (auto header = readMatchingInfoHeader(fd); header && header->rate == rate) {
        // What libmpg123 made of the same header: its frames less the encoder's delay and
        // padding (12 bits each at most).
        const std::int64_t counted = header->frames * header->samplesPerFrame;
        const off_t told = mpg123_length(handle);
        if (told > 0 && told <= counted && counted - told < 2 * 4096) {
            length = told;
            decoder->m_lengthFromHeader = true;
        }
    }
    if (!decoder->m_lengthFromHeader) {
        if (mpg123_scan(handle) != MPG123_OK)
            return {nullptr, OpenError::Unreadable, mpg123_strerror(handle)};
        length = mpg123_length(handle);
        if (length > 0 && mpg123_seek(handle, 0, SEEK_SET) < 0)
            return {nullptr, OpenError::Unreadable, mpg123_strerror(handle)};
    }
    if (length <= 0)
        return {nullptr, OpenError::Unreadable, "no MPEG audio frames"};
    decoder->m_length = length;
    return {std::move(decoder), OpenError::None, {}};
}

Mpg123Decoder::~Mpg123Decoder() {
    if (m_handle) {
        mpg123_close(m_handle);
        mpg123_delete(m_handle);
    }
}

std::int64_t Mpg123Decoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, m_length);
    // The frames decoded before the target: as many as the last target's bit reservoir reached
    // back, a good guess for a seek nearby (the library's default four at first).
    if (m_nextPreframes != m_preframes &&
        mpg123_param(m_handle, MPG123_PREFRAMES, m_nextPreframes, 0.0) == MPG123_OK)
        m_preframes = m_nextPreframes;
    off_t reached = mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET);
    if (reached >= 0) {
        // The seek has found the target's MPEG frame and indexed the frames up to it: how far
        // back its reservoir reaches can be read there. Where that is further than the guess
        // (a loud frame after a quiet low-rate passage), seek again, straight there through the
        // index; libmpg123 takes a second seek to the frame it is already at for one with
        // nothing to do, so the handle is moved to the start first.
        off_t* offsets = nullptr;
        off_t step = 0;
        size_t fill = 0;
        std::optional<int> needed;
        if (mpg123_index(m_handle, &offsets, &step, &fill) == MPG123_OK)
            needed = layer3FramesBefore(m_file.descriptor(), {offsets, step, fill},
                                        mpg123_tellframe(m_handle));
        m_nextPreframes = needed ? *needed : kGenerousPreframes;
        if (m_nextPreframes > m_preframes &&
            mpg123_param(m_handle, MPG123_PREFRAMES, m_nextPreframes, 0.0) == MPG123_OK) {
            m_preframes = m_nextPreframes;
            mpg123_seek(m_handle, 0, SEEK_SET);
            reached = mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET);
        }
    }
    if (reached >= 0) {
        m_position = reached;
        m_ended = false;
    } else if (m_lengthFromHeader) {
        // Past the frames that damage left: what remains of the length is silence.
        m_position = frame;
        m_ended = true;
    }
    return m_position;
}

std::size_t Mpg123Decoder::read(float* interleaved, std::size_t frames) {
    if (m_lengthFromHeader)
        frames = static_cast<std::size_t>(
            std::clamp<std::int64_t>(m_length - m_position, 0, static_cast<std::int64_t>(frames)));
    auto* out = reinterpret_cast<unsigned char*>(interleaved);
    const std::size_t wanted = frames * 2 * sizeof(float);
    std::size_t filled = 0;
    while (!m_ended && filled < wanted) {
        size_t done = 0;
        int result = mpg123_read(m_handle, out + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done > 0))
            continue;
        // MPG123_DONE, or an error that a resync could not get past: the stream ends here.
        if (result != MPG123_OK || done == 0)
            m_ended = true;
    }
    // The header's length is what plays: frames lost to damage on the way come back as silence at
    // the end, so that the song ends where its length says.
    if (m_ended && m_lengthFromHeader && filled < wanted) {
        std::memset(out + filled, 0, wanted - filled);
        filled = wanted;
    }
    std::size_t got = filled / (2 * sizeof(float));
    m_position += static_cast<std::int64_t>(got);
    return got;
}

} // namespace mm::decode
