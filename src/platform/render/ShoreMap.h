#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"

namespace dw {

/// Where land rises out of the water, as the water's shading needs it: one shore's waterline is a
/// rounded rectangle (|x|^4 + |z|^4 = 1 in its own half sizes) placed on the world's x, z.
struct Shore {
  /// World x, z to metres along the land's own axes from its middle: x' = u.x * x + u.y * z + u.z.
  Vec3 u{1.0f, 0.0f, 0.0f};
  /// z' = v.x * x + v.y * z + v.z.
  Vec3 v{0.0f, 1.0f, 0.0f};
  /// Half width and half depth of the waterline in metres.
  Vec2 half{1.0f};
};

/// The water's distance from the nearest shore, worked out once for the scene's shores on a grid over
/// the world's x, z instead of for every pixel of every frame; the water's shader reads it back with
/// one filtered lookup. Distances are stored in one byte from `kNearest` to `kFarthest` metres; the
/// grid reaches `kMargin` past every waterline, so its edge is open water.
class ShoreMap {
 public:
  static constexpr float kNearest = -2.0f;
  static constexpr float kFarthest = 14.0f;
  static constexpr float kMargin = 16.0f;
  /// Texels per metre wanted; fewer when the shores spread wider than `kMostTexels` allows.
  static constexpr float kTexelsPerMetre = 4.0f;
  static constexpr int kMostTexels = 512;

  /// Metres from a shore's waterline out to sea, below zero under its land (close to the true
  /// distance: the outline's value over its slope).
  static float DistanceTo(const Shore& shore, Vec2 at);
  /// The map for these shores; an empty list gives a 1 x 1 map of open water.
  static ShoreMap Build(const std::vector<Shore>& shores);

  /// Metres from the nearest shore at a world x, z, as the shader reads it (nearest texel).
  float DistanceAt(Vec2 at) const;

  int width = 1;
  int height = 1;
  /// World x, z of the grid's first corner, and texels per metre along x and z.
  Vec2 origin{0.0f};
  Vec2 texelsPerMetre{1.0f};
  /// One byte per texel, rows along z, from `kNearest` (0) to `kFarthest` (255).
  std::vector<uint8_t> texels{255};
};

}  // namespace dw
