#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace dw {

Limiter::Limiter(int sampleRate, float releaseSeconds)
    : release_(std::exp(-1.0f / (std::max(1, sampleRate) * std::max(releaseSeconds, 1e-4f)))) {}

void Limiter::Process(float* samples, size_t frames, int channels) {
  for (size_t frame = 0; frame < frames; ++frame) {
    float* at = samples + frame * static_cast<size_t>(channels);
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(at[c]));
    // The envelope jumps to a new peak at once (so nothing gets through) and falls back slowly (so the
    // gain does not flutter with the waveform)
    envelope_ = std::max(peak, envelope_ * release_);
    gain_ = envelope_ > kCeiling ? kCeiling / envelope_ : 1.0f;
    for (int c = 0; c < channels; ++c) at[c] *= gain_;
  }
}

}  // namespace dw
