// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/decode/AudioDecoder.h"
#include "mm/decode/BufferedFile.h"

#include <string>

typedef struct mpg123_handle_struct mpg123_handle;

namespace mm::decode {

// MPEG audio through libmpg123: gapless (encoder delay and padding removed) and seeking to the
// exact sample. Always delivers stereo float.
class Mpg123Decoder : public AudioDecoder {
public:
    static OpenedDecoder open(const std::string& path);
    // Decodes the file open on the descriptor (at its start), which it takes and closes.
    static OpenedDecoder open(int fd);
    ~Mpg123Decoder() override;

    int rate() const override { return m_rate; }
    int channels() const override { return 2; }
    std::int64_t lengthFrames() const override { return m_length; }
    std::int64_t seek(std::int64_t frame) override;
    std::size_t read(float* interleaved, std::size_t frames) override;

private:
    Mpg123Decoder() = default;

    mpg123_handle* m_handle = nullptr;
    BufferedFile m_file;
    int m_rate = 0;
    std::int64_t m_length = 0;
    std::int64_t m_position = 0;
    bool m_ended = false;
    bool m_lengthFromHeader = false; // a matching Xing/VBRI header gave it; no frame was counted
    long m_preframes = 4;     // frames decoded before a seek's target (the library's default)
    long m_nextPreframes = 4; // what the last target needed: the guess for the next
};

} // namespace mm::decode
