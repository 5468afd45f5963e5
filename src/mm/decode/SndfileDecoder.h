// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mm/decode/AudioDecoder.h"
#include "mm/decode/Downmix.h"
#include "os/FileDescriptor.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;
struct SF_INFO;

namespace mm::decode {

// Everything libsndfile reads (WAV, AIFF, FLAC, Ogg Vorbis ...). Where libsndfile cannot seek
// (GSM 6.10) a seek decodes forward to the frame; a compressed WAV ends where its fact chunk says.
class SndfileDecoder : public AudioDecoder {
public:
    static OpenedDecoder open(const std::string& path);
    // Decodes the file open on the descriptor (at its start), which it takes and closes.
    static OpenedDecoder open(int fd);
    ~SndfileDecoder() override;

    int rate() const override { return m_rate; }
    int channels() const override { return m_fileChannels == 1 ? 1 : 2; }
    std::int64_t lengthFrames() const override { return m_length; }
    std::int64_t seek(std::int64_t frame) override;
    std::size_t read(float* interleaved, std::size_t frames) override;

private:
    SndfileDecoder(SNDFILE* file, int rate, int channels, std::int64_t length);
    // The checks and setup after libsndfile has opened the file; `factSamples` reads the file's
    // fact chunk.
    static OpenedDecoder opened(SNDFILE* file, const SF_INFO& info,
                                const std::function<std::optional<std::int64_t>()>& factSamples);
    SNDFILE* reopen(SF_INFO& info) const;

    SNDFILE* m_file;
    int m_rate;
    int m_fileChannels;
    std::int64_t m_length;
    std::int64_t m_position = 0;
    // To start again where libsndfile cannot seek back: the file's name, or when it was opened
    // from a descriptor, that descriptor (libsndfile's handle reads it; closed after the handle).
    std::string m_path;
    os::FileDescriptor m_fd;
    bool m_seekable = true;
    std::vector<float> m_wide; // frames of files with more than two channels
    std::optional<Downmix> m_downmix;
};

} // namespace mm::decode
