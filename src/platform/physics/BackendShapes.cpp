/*
 * Turns colliders and bodies into plain values from which a physics backend builds its simulation.
 * Scale bakes the object's scale into a shape's dimensions, and PlaceInBody gives the matching
 * offset and rotation inside the body, so neither result carries a scale the backend must still
 * apply. SettingsOf copies a body's settings into a value that can be compared to notice a change.
 */
#include "platform/physics/BackendShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/RigidBody.h"

namespace dw {

ScaledShape Scale(const Collider& collider) {
  return Scale(collider.LocalShape(), collider.IsTrigger(), collider.GetTransform().LossyScale());
}

ScaledShape Scale(const Collider::Shape& shape, bool trigger, const Vec3& lossyScale) {
  // A mirrored object has negative scale; only its magnitude matters for a volume.
  const Vec3 scale = glm::abs(lossyScale);
  ScaledShape result;
  result.kind = shape.kind;
  result.trigger = trigger;
  switch (shape.kind) {
    case Collider::Shape::Kind::Box:
      result.dims = glm::abs(shape.size) * 0.5f * scale;
      break;
    case Collider::Shape::Kind::Sphere:
      result.dims = Vec3(std::abs(shape.radius) * std::max({scale.x, scale.y, scale.z}), 0.0f, 0.0f);
      break;
    case Collider::Shape::Kind::Capsule: {
      const int axis = std::clamp(shape.direction, 0, 2);
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float radius = std::abs(shape.radius) * across;
      // Height includes both round caps, so it can't drop below the diameter. Radius 0.5, height
      // 2, direction 1 at scale (1, 2, 3) give radius 1.5, height 4 and a cylinder of 1.
      const float height = std::max(std::abs(shape.height) * along, 2.0f * radius);
      result.dims = Vec3(radius, height - 2.0f * radius, static_cast<float>(axis));
      break;
    }
  }
  return result;
}

void PlaceInBody(const Collider& collider, const RigidBody& body, Vec3& position, Quat& rotation) {
  position = collider.Center();
  rotation = math::Identity();
  // Climbs from the collider towards the body and stops before the body's own transform, which is
  // why moving the body changes nothing here.
  for (const SceneObject* o = &collider.Owner(); o != nullptr && o != &body.Owner(); o = o->Parent()) {
    const Transform& t = o->transform;
    position = t.LocalRotation() * (t.LocalScale() * position) + t.LocalPosition();
    rotation = t.LocalRotation() * rotation;
  }
  // The body's scale was left out of the climb, and a backend places bodies by position and
  // rotation alone.
  position *= body.GetTransform().LossyScale();
}

// A root object's own origin needs no matrices
Vec3 WorldCenter(const Collider& collider) {
  const Transform& t = collider.Owner().transform;
  if (collider.Center() == Vec3(0.0f) && collider.Owner().Parent() == nullptr) return t.LocalPosition();
  return t.TransformPoint(collider.Center());
}

BodySettings SettingsOf(const RigidBody& body) {
  // Filled by position: the order must follow the fields of BodySettings, as swapped bools would
  // still compile.
  return BodySettings{body.mass,       body.drag,           body.angularDrag,     body.useGravity,
                      body.isKinematic, body.freezeRotationX, body.freezeRotationY, body.freezeRotationZ};
}

void ReportNonFiniteStep(const RigidBody& body) {
  Log::Error("Physics: '" + body.Owner().Path() +
             "' came out of a physics step with a non-finite position or speed (a mass, size or force far "
             "out of range); it is put back where it was, at rest");
}

}  // namespace dw
