/*
 * Builds flat-shaded meshes from simple solids. The shape methods compute corners in local space
 * and hand them, directly or through Quad, to Triangle, the one place where vertices and indices
 * are added. Triangle applies the current placement and slot, so both must be set before a shape
 * is added and do not affect earlier ones. Corners are ordered so that cross(b - a, c - a) points
 * out of the solid. Finish copies the gathered data and adds bounds and a slot count.
 */
#include "platform/meshgen/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace dw {
namespace {

// Angle 0 lies at +x and a quarter turn at -z. This direction makes centre, p0, p1 face +y for
// growing angles, and the windings of the round shapes depend on it.
Vec3 OnCircle(const Vec3& centre, float radius, float angle, float y) {
  return Vec3(centre.x + radius * std::cos(angle), y, centre.z - radius * std::sin(angle));
}

}  // namespace

void MeshBuilder::Place(const Vec3& offset, const Vec3& eulerDegrees, const Vec3& scale) {
  // Read from right to left: a point is scaled, then rotated, then moved, so the offset is neither
  // scaled nor turned.
  placement_ = glm::translate(Mat4(1.0f), offset) * glm::mat4_cast(math::Euler(eulerDegrees)) *
               glm::scale(Mat4(1.0f), scale);
  // Only an odd number of negative factors mirrors: (-1, 1, 1) does, while (-1, -1, 1) is just a
  // half turn about z.
  mirrored_ = scale.x * scale.y * scale.z < 0.0f;
}

void MeshBuilder::Place(const Mat4& placement) {
  placement_ = placement;
  mirrored_ = glm::determinant(Mat4(placement)) < 0.0f;
}

void MeshBuilder::ResetPlacement() {
  placement_ = Mat4(1.0f);
  mirrored_ = false;
}

Vec3 MeshBuilder::Transform(const Vec3& p) const { return Vec3(placement_ * glm::vec4(p, 1.0f)); }

// Each triangle gets three vertices of its own carrying the face normal, so edges stay sharp and
// no vertex is shared. The normal is computed after placement, which keeps it right under uneven
// scale.
void MeshBuilder::Triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
  const Vec3 pa = Transform(a);
  // A mirroring placement turns the winding over; swap two corners to keep the front outside
  const Vec3 pb = Transform(mirrored_ ? c : b);
  const Vec3 pc = Transform(mirrored_ ? b : c);
  const Vec3 cross = glm::cross(pb - pa, pc - pa);
  const float length = glm::length(cross);
  // Collapsed corners (a cone tip, a pole) give slivers whose normal is rounding noise
  if (!(length > 1e-5f * glm::length(pb - pa) * glm::length(pc - pa)) || !(length > 1e-12f)) return;
  const Vec3 normal = cross / length;
  const auto first = static_cast<uint32_t>(data_.vertices.size());
  for (const Vec3& p : {pa, pb, pc}) data_.vertices.push_back(MeshVertex{p, normal, slot_});
  data_.indices.insert(data_.indices.end(), {first, first + 1, first + 2});
}

// Corners go round the edge in order, split along a to c. When two neighbours coincide, one half
// collapses and is dropped while the other remains; cone tips and dome poles rely on this.
void MeshBuilder::Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::Box(const Vec3& centre, const Vec3& size) {
  const Vec3 h = size * 0.5f;
  const Vec3 lo = centre - h;
  const Vec3 hi = centre + h;
  // The digits stand for x, y and z, with 0 for the low side and 1 for the high one.
  const Vec3 p000(lo.x, lo.y, lo.z), p100(hi.x, lo.y, lo.z), p010(lo.x, hi.y, lo.z), p110(hi.x, hi.y, lo.z);
  const Vec3 p001(lo.x, lo.y, hi.z), p101(hi.x, lo.y, hi.z), p011(lo.x, hi.y, hi.z), p111(hi.x, hi.y, hi.z);
  Quad(p001, p101, p111, p011);  // +z
  Quad(p100, p000, p010, p110);  // -z
  Quad(p101, p100, p110, p111);  // +x
  Quad(p000, p001, p011, p010);  // -x
  Quad(p011, p111, p110, p010);  // +y
  Quad(p000, p100, p101, p001);  // -y
}

// A top radius of 0 gives a cone: t0 and t1 meet, so each side keeps one triangle and the top cap
// is left out. With 8 segments, two positive radii and caps there are 32 triangles.
void MeshBuilder::Frustum(const Vec3& bottomCentre, float bottomRadius, float topRadius, float height, int segments,
                          bool capped) {
  segments = std::max(segments, 3);
  const float bottomY = bottomCentre.y;
  const float topY = bottomCentre.y + height;
  const Vec3 topCentre(bottomCentre.x, topY, bottomCentre.z);
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 b0 = OnCircle(bottomCentre, bottomRadius, a0, bottomY);
    const Vec3 b1 = OnCircle(bottomCentre, bottomRadius, a1, bottomY);
    const Vec3 t0 = OnCircle(bottomCentre, topRadius, a0, topY);
    const Vec3 t1 = OnCircle(bottomCentre, topRadius, a1, topY);
    Quad(b0, b1, t1, t0);
    if (capped && topRadius > 0.0f) Triangle(topCentre, t0, t1);
    if (capped && bottomRadius > 0.0f) Triangle(bottomCentre, b1, b0);
  }
}

// The polar angle is measured down from the top: 90 degrees gives a half sphere, 180 a whole one.
// With 90 degrees and 3 rings the circles lie at 0, 30, 60 and 90. The lower rim is left open, and
// heightScale stretches only y.
void MeshBuilder::Dome(const Vec3& centre, float radius, float latitudeDegrees, int rings, int segments,
                       float heightScale) {
  rings = std::max(rings, 1);
  segments = std::max(segments, 3);
  const float maxPolar = latitudeDegrees * math::kDegToRad;
  auto point = [&](int ring, int segment) {
    const float polar = maxPolar * static_cast<float>(ring) / static_cast<float>(rings);
    const float angle = 2.0f * math::kPi * static_cast<float>(segment) / static_cast<float>(segments);
    // The sine of a float pi is not quite 0; an exact 0 makes all points at the pole coincide, so
    // Triangle drops the collapsed halves.
    const float r = ring == 0 || polar >= math::kPi ? 0.0f : radius * std::sin(polar);
    return Vec3(centre.x + r * std::cos(angle), centre.y + radius * heightScale * std::cos(polar),
                centre.z - r * std::sin(angle));
  };
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      Quad(point(ring, s), point(ring + 1, s), point(ring + 1, s + 1), point(ring, s + 1));
    }
  }
}

void MeshBuilder::Sphere(const Vec3& centre, float radius, int rings, int segments) {
  Dome(centre, radius, 180.0f, rings, segments);
}

void MeshBuilder::Capsule(const Vec3& bottomCentre, float radius, float height, int segments) {
  // The height includes both caps: height 2 and radius 0.5 leave a straight part of 1 between
  // centres at 0.5 and 1.5. A height below two radii still gives a full sphere.
  const float straight = std::max(height - 2.0f * radius, 0.0f);
  // With 16 segments this gives 4 rings, so steps are 22.5 degrees both around and down the cap.
  const int capRings = std::max(segments / 4, 2);
  const Vec3 lowCentre = bottomCentre + Vec3(0.0f, radius, 0.0f);
  const Vec3 highCentre = lowCentre + Vec3(0.0f, straight, 0.0f);
  Dome(highCentre, radius, 90.0f, capRings, segments);
  // Left uncapped, since the domes close both ends.
  if (straight > 0.0f) Frustum(lowCentre, radius, radius, straight, segments, false);
  // The lower cap is the upper one turned over: mirror y and swap the winding by reversing the segment order
  const float maxPolar = 90.0f * math::kDegToRad;
  auto point = [&](int ring, int segment) {
    const float polar = maxPolar * static_cast<float>(ring) / static_cast<float>(capRings);
    const float angle = 2.0f * math::kPi * static_cast<float>(segment) / static_cast<float>(segments);
    const float r = radius * std::sin(polar);
    return Vec3(lowCentre.x + r * std::cos(angle), lowCentre.y - radius * std::cos(polar), lowCentre.z - r * std::sin(angle));
  };
  for (int ring = 0; ring < capRings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      Quad(point(ring, s + 1), point(ring + 1, s + 1), point(ring + 1, s), point(ring, s));
    }
  }
}

// The disc has one face only; up chooses whether it looks to +y or -y.
void MeshBuilder::Disc(const Vec3& centre, float radius, int segments, bool up) {
  segments = std::max(segments, 3);
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 p0 = OnCircle(centre, radius, a0, centre.y);
    const Vec3 p1 = OnCircle(centre, radius, a1, centre.y);
    if (up) {
      Triangle(centre, p0, p1);
    } else {
      Triangle(centre, p1, p0);
    }
  }
}

// The centre lies on the top face and the body reaches down by the thickness. Without thickness
// only the upward face is made.
void MeshBuilder::Ring(const Vec3& centre, float innerRadius, float outerRadius, float thickness, int segments) {
  segments = std::max(segments, 3);
  const float y = centre.y;
  const float lowY = centre.y - thickness;
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const Vec3 i0 = OnCircle(centre, innerRadius, a0, y);
    const Vec3 i1 = OnCircle(centre, innerRadius, a1, y);
    const Vec3 o0 = OnCircle(centre, outerRadius, a0, y);
    const Vec3 o1 = OnCircle(centre, outerRadius, a1, y);
    Quad(i0, o0, o1, i1);
    if (thickness > 0.0f) {
      Quad(OnCircle(centre, outerRadius, a0, lowY), OnCircle(centre, outerRadius, a1, lowY), o1, o0);
      // An inner radius of 0 leaves no hole and so no inner wall; the top and bottom quads shrink
      // to triangles round the centre.
      if (innerRadius > 0.0f) {
        Quad(OnCircle(centre, innerRadius, a1, lowY), OnCircle(centre, innerRadius, a0, lowY), i0, i1);
      }
      Quad(OnCircle(centre, innerRadius, a1, lowY), OnCircle(centre, outerRadius, a1, lowY),
           OnCircle(centre, outerRadius, a0, lowY), OnCircle(centre, innerRadius, a0, lowY));
    }
  }
}

// The outline must run from +x towards +y round its inside, or the faces turn inward. The solid is
// centred on z = 0.
void MeshBuilder::Extrude(const Vec2* outline, int count, float depth) {
  const float front = depth * 0.5f;
  const float back = -depth * 0.5f;
  for (int i = 0; i < count; ++i) {
    const Vec2 a = outline[i];
    // The remainder joins the last corner to the first and closes the wall.
    const Vec2 b = outline[(i + 1) % count];
    Quad(Vec3(a.x, a.y, back), Vec3(b.x, b.y, back), Vec3(b.x, b.y, front), Vec3(a.x, a.y, front));
  }
  // Both faces are fans from corner 0, which fits convex outlines. Five corners give (0,1,2),
  // (0,2,3) and (0,3,4); the back swaps two corners to face -z.
  for (int i = 1; i + 1 < count; ++i) {
    Triangle(Vec3(outline[0], front), Vec3(outline[i], front), Vec3(outline[i + 1], front));
    Triangle(Vec3(outline[0], back), Vec3(outline[i + 1], back), Vec3(outline[i], back));
  }
}

MeshData MeshBuilder::Finish() const {
  MeshData result = data_;
  result.slotCount = 1;
  if (result.vertices.empty()) return result;
  // Starting from a real vertex keeps the origin out of the bounds of a mesh that lies away from
  // it.
  result.boundsMin = result.vertices.front().position;
  result.boundsMax = result.vertices.front().position;
  for (const MeshVertex& v : result.vertices) {
    result.boundsMin = glm::min(result.boundsMin, v.position);
    result.boundsMax = glm::max(result.boundsMax, v.position);
    // The highest slot plus one, so using only slots 0 and 3 still gives 4.
    result.slotCount = std::max(result.slotCount, static_cast<int>(v.slot) + 1);
  }
  return result;
}

}  // namespace dw
