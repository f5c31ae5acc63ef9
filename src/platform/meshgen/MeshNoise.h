#pragma once
#include <cstdint>

namespace dw {

/// A repeatable number in [0, 1) for a seed and two grid coordinates: irregular shapes that come
/// out the same on every machine and every run.
inline float MeshNoise(uint32_t seed, int32_t a, int32_t b) {
  uint32_t h = seed * 0x9e3779b1u ^ static_cast<uint32_t>(a) * 0x85ebca77u ^ static_cast<uint32_t>(b) * 0xc2b2ae3du;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace dw
