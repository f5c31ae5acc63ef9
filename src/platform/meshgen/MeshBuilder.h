#pragma once
#include <cstdint>

#include "platform/base/Math.h"
#include "platform/render/MeshData.h"

namespace dw {

/// Collects flat-shaded triangles for procedural meshes: each triangle gets its own corners and its
/// face normal, in the current material slot, placed by the current placement (move, turn, scale).
class MeshBuilder {
 public:
  /// Sets the placement that the next shapes are put through (default: none).
  void Place(const Vec3& offset, const Vec3& eulerDegrees = Vec3(0.0f), const Vec3& scale = Vec3(1.0f));
  /// Sets the placement as a matrix, for turns that one set of Euler angles cannot say.
  void Place(const Mat4& placement);
  /// Back to no placement.
  void ResetPlacement();
  /// Material slot of the next triangles.
  void Slot(int32_t slot) { slot_ = slot; }
  /// The current material slot.
  int32_t CurrentSlot() const { return slot_; }

  /// One triangle, corners counter-clockwise seen from its front; degenerate ones are dropped.
  void Triangle(const Vec3& a, const Vec3& b, const Vec3& c);
  /// A quad a-b-c-d counter-clockwise seen from its front, as two triangles.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
  /// An axis-aligned box with its centre at `centre`.
  void Box(const Vec3& centre, const Vec3& size);
  /// A closed ring of `segments` sides along y from `bottomY` to `bottomY + height`, narrowing from
  /// `bottomRadius` to `topRadius` (0 makes a cone); caps where a radius is above 0 and `capped`.
  void Frustum(const Vec3& bottomCentre, float bottomRadius, float topRadius, float height, int segments,
               bool capped = true);
  /// A low-poly sphere: `rings` bands from pole to pole, `segments` around.
  void Sphere(const Vec3& centre, float radius, int rings, int segments);
  /// Part of a sphere from the top pole down to `latitudeDegrees` below it (90 = half), optionally
  /// scaled along y; the rim is left open.
  void Dome(const Vec3& centre, float radius, float latitudeDegrees, int rings, int segments, float heightScale = 1.0f);
  /// A capsule standing on y: total `height` from `bottomCentre`, hemispherical ends of `radius`.
  void Capsule(const Vec3& bottomCentre, float radius, float height, int segments);
  /// A flat round face at `centre`, facing up (+y) or down.
  void Disc(const Vec3& centre, float radius, int segments, bool up);
  /// A flat ring (annulus) facing up at height `y`; when thickness > 0 a closed one, with walls and an underside at `y - thickness`.
  void Ring(const Vec3& centre, float innerRadius, float outerRadius, float thickness, int segments);
  /// A closed prism of the 2D outline (x, y, counter-clockwise, convex) extruded along z from -depth/2 to depth/2.
  void Extrude(const Vec2* outline, int count, float depth);

  /// The geometry built so far, with bounds and slot count.
  MeshData Finish() const;

 private:
  Vec3 Transform(const Vec3& p) const;

  MeshData data_;
  Mat4 placement_{1.0f};
  bool mirrored_ = false;
  int32_t slot_ = 0;
};

}  // namespace dw
