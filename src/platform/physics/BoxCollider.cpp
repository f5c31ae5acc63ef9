/*
 * Loads a box's edge lengths with range checks and hands them on, unscaled, as a shape.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/object/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Base<Collider>().Field("size", &BoxCollider::size_).Check([](const BoxCollider& box, LoadContext& context) {
    // Zero passes, so a flat box is accepted.
    if (box.size_.x < 0.0f || box.size_.y < 0.0f || box.size_.z < 0.0f) {
      context.FailAt("size", "edge lengths must not be negative");
    }
    if (box.size_.x > PhysicsWorld::kLongestLength || box.size_.y > PhysicsWorld::kLongestLength ||
        box.size_.z > PhysicsWorld::kLongestLength) {
      context.FailAt("size", "edge lengths must be at most 100000");
    }
  });
}

// Gives full edge lengths; Scale halves them into half extents and applies the object's scale.
Collider::Shape BoxCollider::LocalShape() const {
  Shape shape;
  shape.kind = Shape::Kind::Box;
  shape.size = size_;
  return shape;
}

}  // namespace dw
