#include "mm/audio/Resampler.h"

#include <SDL.h>

namespace mm::audio {
namespace {

constexpr int kFrameBytes = 2 * sizeof(float);

} // namespace

Resampler::Resampler(int fromRate, int toRate)
    : m_stream(SDL_NewAudioStream(AUDIO_F32SYS, 2, fromRate, AUDIO_F32SYS, 2, toRate)) {}

Resampler::~Resampler() {
    if (m_stream)
        SDL_FreeAudioStream(m_stream);
}

void Resampler::put(const float* stereo, std::size_t frames) {
    SDL_AudioStreamPut(m_stream, stereo, static_cast<int>(frames) * kFrameBytes);
}

void Resampler::flush() {
    SDL_AudioStreamFlush(m_stream);
}

std::size_t Resampler::get(float* stereo, std::size_t frames) {
    int got = SDL_AudioStreamGet(m_stream, stereo, static_cast<int>(frames) * kFrameBytes);
    return got > 0 ? static_cast<std::size_t>(got / kFrameBytes) : 0;
}

std::size_t Resampler::available() const {
    int bytes = SDL_AudioStreamAvailable(m_stream);
    return bytes > 0 ? static_cast<std::size_t>(bytes / kFrameBytes) : 0;
}

void Resampler::clear() {
    SDL_AudioStreamClear(m_stream);
}

} // namespace mm::audio
