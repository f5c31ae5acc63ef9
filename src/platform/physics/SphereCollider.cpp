/*
 * Supplies the sphere's part of a collider: loading fills the radius and checks its range, and the
 * shape handed to the physics side is built afresh from that radius on each call.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/object/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("radius", &SphereCollider::radius_).Check([](const SphereCollider& sphere, LoadContext& context) {
    // Both limits are inclusive: 0 and 100000 pass, -0.5 is reported.
    if (sphere.radius_ < 0.0f) context.FailAt("radius", "the radius must not be negative");
    if (sphere.radius_ > PhysicsWorld::kLongestLength) context.FailAt("radius", "the radius must be at most 100000");
  });
}

Collider::Shape SphereCollider::LocalShape() const {
  Shape shape;
  shape.kind = Shape::Kind::Sphere;
  shape.radius = radius_;
  return shape;
}

}  // namespace dw
