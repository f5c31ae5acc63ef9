#pragma once
#include <cstdint>
#include <random>

namespace dw {

/// The game's random numbers, from one seed so that a run can be repeated (--seed).
class Random {
 public:
  explicit Random(uint64_t seed = 1) : engine_(seed) {}
  /// Starts the sequence again from a seed.
  void Seed(uint64_t seed) { engine_.seed(seed); }
  /// Whole number from `low` to `high`, both included.
  int RangeInclusive(int low, int high) {
    if (high < low) return low;
    return std::uniform_int_distribution<int>(low, high)(engine_);
  }
  /// Whole number from `low` up to but not including `high` (`low` when the range is empty).
  int RangeExclusive(int low, int high) { return high <= low ? low : RangeInclusive(low, high - 1); }
  /// Number from `low` to `high`.
  float Range(float low, float high) {
    if (high <= low) return low;
    return std::uniform_real_distribution<float>(low, high)(engine_);
  }
  /// Number in [0, 1).
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace dw
