#pragma once
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "platform/base/Math.h"

namespace dw::shape {

/// Signed distance to a disc.
inline float Disc(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }

/// Signed distance to a ring of a given width around a circle.
inline float Ring(Vec2 p, Vec2 centre, float radius, float width) {
  return std::abs(glm::length(p - centre) - radius) - width * 0.5f;
}

/// The point seen from a shape turned by `degrees` (clockwise on screen) about `centre`.
inline Vec2 Turn(Vec2 p, Vec2 centre, float degrees) {
  const float a = -degrees * math::kDegToRad;
  const Vec2 d = p - centre;
  return centre + Vec2(d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a));
}

/// Signed distance to a box with rounded corners, turned by `degrees` about its centre.
inline float Box(Vec2 p, Vec2 centre, Vec2 halfSize, float cornerRadius = 0.0f, float degrees = 0.0f) {
  const Vec2 local = Turn(p, centre, degrees) - centre;
  const Vec2 q = glm::abs(local) - halfSize + Vec2(cornerRadius);
  return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

/// Signed distance to a capsule: a segment from `a` to `b` thickened by `radius`.
inline float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 pa = p - a;
  const Vec2 ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - radius;
}

/// Signed distance to an ellipse (close to exact near the edge, which is what anti-aliasing needs).
inline float Ellipse(Vec2 p, Vec2 centre, Vec2 radii, float degrees = 0.0f) {
  const Vec2 d = Turn(p, centre, degrees) - centre;
  const float k0 = glm::length(d / radii);
  const float k1 = glm::length(d / (radii * radii));
  if (k1 <= 0.0f) return -std::min(radii.x, radii.y);
  return k0 * (k0 - 1.0f) / k1;
}

/// Signed distance to a simple polygon given corner by corner.
inline float Polygon(Vec2 p, const std::vector<Vec2>& corners) {
  float distance = glm::dot(p - corners[0], p - corners[0]);
  float sign = 1.0f;
  for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i, ++i) {
    const Vec2 e = corners[j] - corners[i];
    const Vec2 w = p - corners[i];
    const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    distance = std::min(distance, glm::dot(b, b));
    // Crossing count decides inside or outside
    const bool c1 = p.y >= corners[i].y;
    const bool c2 = p.y < corners[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(distance);
}

/// Both shapes together.
inline float Union(float a, float b) { return std::min(a, b); }
/// Only where both shapes are.
inline float Intersect(float a, float b) { return std::max(a, b); }
/// The first shape without the second.
inline float Subtract(float a, float b) { return std::max(a, -b); }

}  // namespace dw::shape
