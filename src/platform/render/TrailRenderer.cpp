/*
 * Keeps a time-ordered list of world positions that OnFrame trims and extends, with settings
 * checked on loading.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/object/FieldCodec.h"
#include "platform/object/Transform.h"

namespace dw {

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& type) {
  type.Field("emitting", &TrailRenderer::emitting_)
      .Field("time", &TrailRenderer::time_)
      .Field("color", &TrailRenderer::color_)
      .Field("width", &TrailRenderer::width_)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance_)
      .Check([](const TrailRenderer& trail, LoadContext& context) {
        // Written as a negated comparison so that NaN is refused as well as zero and negatives.
        if (!(trail.time_ > 0.0f)) context.FailAt("time", "must be more than 0 seconds");
        if (trail.width_ < 0.0f) context.FailAt("width", "must not be negative");
        if (trail.minVertexDistance_ < 0.0f) context.FailAt("minVertexDistance", "must not be negative");
      });
}

void TrailRenderer::OnFrame(float deltaTime) {
  (void)deltaTime;
  const double now = GetEngine().Time();
  // Expiry comes before the emitting check, so a stopped trail still runs out. With a time of 0.3,
  // a point recorded at 10.0 stays at 10.25 and is gone at 10.35.
  points_.erase(std::remove_if(points_.begin(), points_.end(),
                               [&](const Point& point) { return now - point.time > time_; }),
                points_.end());
  if (!emitting_) return;
  const Vec3 position = GetTransform().Position();
  // Distance is measured from the last recorded point, not the last frame, so slow movement adds
  // up until it counts.
  if (points_.empty() || glm::distance(points_.back().position, position) >= minVertexDistance_) {
    points_.push_back(Point{position, now});
  }
}

}  // namespace dw
