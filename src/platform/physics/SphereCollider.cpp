#include "platform/physics/SphereCollider.h"

#include "platform/object/FieldCodec.h"

namespace dw {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
  type.Base<Collider>().Field("radius", &SphereCollider::radius).Check([](const SphereCollider& sphere, LoadContext& context) {
    if (sphere.radius < 0.0f) context.FailAt("radius", "the radius must not be negative");
  });
}

Collider::Shape SphereCollider::LocalShape() const {
  Shape shape;
  shape.kind = Shape::Kind::Sphere;
  shape.radius = radius;
  return shape;
}

}  // namespace dw
