/*
 * Loads a capsule's radius, height and axis with range checks, then passes them on unscaled as a
 * shape that Scale later turns into a radius and cylinder length.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/object/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
  type.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius_)
      .Field("height", &CapsuleCollider::height_)
      .Field("direction", &CapsuleCollider::direction_)
      .Check([](const CapsuleCollider& capsule, LoadContext& context) {
        if (capsule.radius_ < 0.0f) context.FailAt("radius", "the radius must not be negative");
        if (capsule.height_ < 0.0f) context.FailAt("height", "the height must not be negative");
        if (capsule.radius_ > PhysicsWorld::kLongestLength) context.FailAt("radius", "the radius must be at most 100000");
        if (capsule.height_ > PhysicsWorld::kLongestLength) context.FailAt("height", "the height must be at most 100000");
        // The axis later indexes the scale's three components; Scale clamps it again, which also
        // covers shapes that never went through this check.
        if (capsule.direction_ < 0 || capsule.direction_ > 2) {
          context.FailAt("direction", "the axis is 0 (x), 1 (y) or 2 (z)");
        }
      });
}

// Height may be less than twice the radius: at scale 1, radius 0.5 and height 0.5 become a plain
// ball, with cylinder length 0.
Collider::Shape CapsuleCollider::LocalShape() const {
  Shape shape;
  shape.kind = Shape::Kind::Capsule;
  shape.radius = radius_;
  shape.height = height_;
  shape.direction = direction_;
  return shape;
}

}  // namespace dw
