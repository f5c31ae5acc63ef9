/*
 * Bakes the signed distance to the nearest waterline into a grid of bytes and reads it back. Build
 * sizes the grid from the outlines' corners and samples DistanceTo at the middle of each texel;
 * DistanceAt undoes the same placing and scaling, so the two must change together.
 */
#include "platform/render/ShoreMap.h"

#include <algorithm>
#include <cmath>

namespace dw {

float ShoreMap::DistanceTo(const Shore& shore, Vec2 at) {
  const Vec2 q = Vec2(shore.u.x * at.x + shore.u.y * at.y + shore.u.z, shore.v.x * at.x + shore.v.y * at.y + shore.v.z) /
                 shore.half;
  const Vec2 q2 = q * q;
  // The fourth root makes r 1 on the waterline; the floor keeps the division by r cubed finite at
  // the middle of the land.
  const float r = std::max(std::sqrt(std::sqrt(q2.x * q2.x + q2.y * q2.y)), 0.01f);
  // Gradient of r per metre. With half.x 5 and a point 10 m out along x, q is 2, r is 2 and the
  // slope 8 / (5 * 8) = 0.2, giving (2 - 1) / 0.2 = 5 m.
  const Vec2 slope = q2 * q / (shore.half * r * r * r);
  return (r - 1.0f) / std::sqrt(std::max(glm::dot(slope, slope), 1.0e-8f));
}

ShoreMap ShoreMap::Build(const std::vector<Shore>& shores) {
  ShoreMap map;
  if (shores.empty()) return map;
  // The box round every waterline (its corners placed back into the world), and the margin
  Vec2 low(1.0e9f);
  Vec2 high(-1.0e9f);
  for (const Shore& shore : shores) {
    // The inverse of the 2 x 2 part takes the outline's own corners back to world x, z
    const float det = shore.u.x * shore.v.y - shore.u.y * shore.v.x;
    if (std::abs(det) < 1.0e-9f) continue;
    for (const Vec2 corner : {Vec2(-1.0f, -1.0f), Vec2(1.0f, -1.0f), Vec2(-1.0f, 1.0f), Vec2(1.0f, 1.0f)}) {
      const Vec2 own = corner * shore.half - Vec2(shore.u.z, shore.v.z);
      const Vec2 world((shore.v.y * own.x - shore.u.y * own.y) / det, (-shore.v.x * own.x + shore.u.x * own.y) / det);
      low = glm::min(low, world);
      high = glm::max(high, world);
    }
  }
  // Still inverted when every shore was skipped as degenerate, so the default map is returned.
  if (low.x > high.x) return map;
  low -= Vec2(kMargin);
  high += Vec2(kMargin);
  const Vec2 size = high - low;
  map.width = std::clamp(static_cast<int>(std::ceil(size.x * kTexelsPerMetre)), 2, kMostTexels);
  map.height = std::clamp(static_cast<int>(std::ceil(size.y * kTexelsPerMetre)), 2, kMostTexels);
  map.origin = low;
  // Taken from the clamped counts, so the grid still spans the whole box: 200 m across 512 texels
  // gives 2.56 per metre, and the two axes may differ.
  map.texelsPerMetre = Vec2(static_cast<float>(map.width), static_cast<float>(map.height)) / size;
  map.texels.assign(static_cast<size_t>(map.width) * static_cast<size_t>(map.height), 255);
  for (int row = 0; row < map.height; ++row) {
    for (int column = 0; column < map.width; ++column) {
      // Each texel holds the distance at its middle, as a filtered lookup expects
      const Vec2 at = low + (Vec2(static_cast<float>(column), static_cast<float>(row)) + 0.5f) / map.texelsPerMetre;
      float nearest = kFarthest;
      for (const Shore& shore : shores) nearest = std::min(nearest, DistanceTo(shore, at));
      // 6 m gives (6 + 2) / 16 = 0.5, stored as 128 and read back as about 6.03 m.
      const float share = std::clamp((nearest - kNearest) / (kFarthest - kNearest), 0.0f, 1.0f);
      map.texels[static_cast<size_t>(row) * static_cast<size_t>(map.width) + static_cast<size_t>(column)] =
          static_cast<uint8_t>(std::lround(share * 255.0f));
    }
  }
  return map;
}

float ShoreMap::DistanceAt(Vec2 at) const {
  const Vec2 texel = (at - origin) * texelsPerMetre;
  // Positions off the grid take the nearest edge texel.
  const int column = std::clamp(static_cast<int>(std::floor(texel.x)), 0, width - 1);
  const int row = std::clamp(static_cast<int>(std::floor(texel.y)), 0, height - 1);
  const uint8_t value = texels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)];
  return kNearest + static_cast<float>(value) / 255.0f * (kFarthest - kNearest);
}

}  // namespace dw
