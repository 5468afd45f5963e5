// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mm::decode {

// One media stream decoded to interleaved 32-bit float frames at the stream's own rate. A decoder
// is used by one thread at a time: the UI thread while the device is stopped (open, seek), the
// audio thread while it plays; the engine hands it over between the two.
class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    virtual int rate() const = 0;
    // 1 or 2; anything wider is folded to stereo by the decoder.
    virtual int channels() const = 0;
    // Frames from start to end as the stream will be played.
    virtual std::int64_t lengthFrames() const = 0;
    // Moves to the frame (clamped to 0..length); returns the frame it is now at.
    virtual std::int64_t seek(std::int64_t frame) = 0;
    // Fills up to `frames` frames; returns how many, 0 at the end (or on a read error, which ends
    // the stream as a truncated file would).
    virtual std::size_t read(float* interleaved, std::size_t frames) = 0;
};

enum class OpenError { None, NotFound, Unreadable, NoSynthesizer };

struct OpenedDecoder {
    std::unique_ptr<AudioDecoder> decoder;
    OpenError error = OpenError::None;
    std::string detail;
};

} // namespace mm::decode
