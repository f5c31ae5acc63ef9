#pragma once
#include <cstddef>

namespace dw {

/// Keeps a mix of overlapping sounds under full scale: a peak limiter over interleaved float samples
/// that turns the whole frame down the instant its loudest channel would pass the ceiling, and lets the
/// gain come back over a short release, so however many one-shots pile up no sample clips, and a mix
/// that stays under the ceiling passes untouched.
class Limiter {
 public:
  /// Highest level a sample leaves with (about -1 dBFS).
  static constexpr float kCeiling = 0.89f;

  /// A limiter for `sampleRate` frames a second whose gain recovers over about `releaseSeconds`.
  explicit Limiter(int sampleRate, float releaseSeconds = 0.12f);

  /// Limits `frames` frames of `channels` interleaved samples in place.
  void Process(float* samples, size_t frames, int channels);
  /// The gain applied to the last frame, 1 when nothing was turned down.
  float Gain() const { return gain_; }

 private:
  float release_ = 0.0f;
  float envelope_ = 0.0f;
  float gain_ = 1.0f;
};

}  // namespace dw
