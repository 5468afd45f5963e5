#pragma once

#include <cstddef>

typedef struct _SDL_AudioStream SDL_AudioStream;

namespace mm::audio {

// Converts interleaved stereo float from one rate to another (SDL's resampler).
class Resampler {
public:
    Resampler(int fromRate, int toRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool valid() const { return m_stream != nullptr; }
    void put(const float* stereo, std::size_t frames);
    // After the last put: lets the remaining frames out.
    void flush();
    std::size_t get(float* stereo, std::size_t frames);
    std::size_t available() const;
    void clear();

private:
    SDL_AudioStream* m_stream;
};

} // namespace mm::audio
