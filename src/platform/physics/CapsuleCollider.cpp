/*
 * Gives a capsule's fields their load-time range checks and hands them, unscaled, to the physics
 * backend as a shape.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/object/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
  type.Base<Collider>()
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction)
      .Check([](const CapsuleCollider& capsule, LoadContext& context) {
        // Zero passes, and so does a length of exactly kLongestLength.
        if (capsule.radius < 0.0f) context.FailAt("radius", "the radius must not be negative");
        if (capsule.height < 0.0f) context.FailAt("height", "the height must not be negative");
        if (capsule.radius > PhysicsWorld::kLongestLength) context.FailAt("radius", "the radius must be at most 100000");
        if (capsule.height > PhysicsWorld::kLongestLength) context.FailAt("height", "the height must be at most 100000");
        // The backend's MakeShape rejects no axis: anything but 0 or 2 becomes a y capsule.
        if (capsule.direction < 0 || capsule.direction > 2) {
          context.FailAt("direction", "the axis is 0 (x), 1 (y) or 2 (z)");
        }
      });
}

// SyncColliders calls this on every pass and compares the result through SameShape, so a field
// written at run time takes effect at the next Sync without any notification.
Collider::Shape CapsuleCollider::LocalShape() const {
  Shape shape;
  shape.kind = Shape::Kind::Capsule;
  shape.radius = radius;
  shape.height = height;
  shape.direction = direction;
  return shape;
}

}  // namespace dw
