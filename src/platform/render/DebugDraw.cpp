/*
 * Turns debug requests into coloured segments in one shared list, which is emptied at the end of
 * each frame. Rays and wire spheres are reduced to plain segments, and nothing is stored while
 * drawing is not shown.
 */
#include "platform/render/DebugDraw.h"

#include <cmath>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"

namespace dw {

void DebugDraw::Line(const Vec3& from, const Vec3& to, Color color) {
  if (!shown_) return;
  lines_.push_back(DebugLine{from, to, color});
}

void DebugDraw::Ray(const Vec3& origin, const Vec3& direction, Color color) { Line(origin, origin + direction, color); }

void DebugDraw::WireSphere(const Vec3& centre, float radius, Color color) {
  // Tested here as well because the loop appends to the list directly, bypassing Line.
  if (!shown_) return;
  // With 32 segments a step is 11.25 degrees, so i = 31 ends at 360 and closes each circle; one
  // sphere adds 96 lines.
  const float step = glm::two_pi<float>() / static_cast<float>(kCircleSegments);
  for (int i = 0; i < kCircleSegments; ++i) {
    const float a = step * static_cast<float>(i);
    const float b = step * static_cast<float>(i + 1);
    const Vec2 p(std::cos(a) * radius, std::sin(a) * radius);
    const Vec2 q(std::cos(b) * radius, std::sin(b) * radius);
    lines_.push_back(DebugLine{centre + Vec3(p.x, p.y, 0.0f), centre + Vec3(q.x, q.y, 0.0f), color});
    lines_.push_back(DebugLine{centre + Vec3(0.0f, p.x, p.y), centre + Vec3(0.0f, q.x, q.y), color});
    lines_.push_back(DebugLine{centre + Vec3(p.x, 0.0f, p.y), centre + Vec3(q.x, 0.0f, q.y), color});
  }
}

void DebugDraw::EndFrame(Engine& engine) {
  (void)engine;
  // Clearing keeps the vector's capacity, so later frames can refill it without reallocating.
  lines_.clear();
}

DebugDraw& Debug(Engine& engine, const std::source_location& caller) {
  if (DebugDraw* debug = engine.FindModule<DebugDraw>()) return *debug;
  Misuse("the engine has no debug drawing: call dw::InstallPlatform(engine) after creating it", caller);
}

}  // namespace dw
