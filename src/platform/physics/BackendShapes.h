#pragma once
// Included only by the physics .cpp files: what the simulation backends (Bullet on the desktop, Rapier
// in the browser) share, in our own types.
#include "platform/base/Math.h"
#include "platform/physics/Collider.h"

namespace dw {

class RigidBody;

/// Two colliders of the narrow phase whose shapes come within `distance` (negative: overlap).
struct ColliderTouch {
  Collider* a = nullptr;
  Collider* b = nullptr;
  float distance = 0.0f;
};

/// A collider's volume after scaling: what a backend's shape is made of.
struct ScaledShape {
  Collider::Shape::Kind kind = Collider::Shape::Kind::Box;
  /// Box: half extents; sphere: radius in x; capsule: radius, cylinder length, axis.
  Vec3 dims{0.0f};
  bool trigger = false;
  bool operator==(const ScaledShape&) const = default;
};

/// The collider's volume with its object's scale applied.
ScaledShape Scale(const Collider& collider);
/// A volume scaled by a lossy scale read earlier from its object.
ScaledShape Scale(const Collider::Shape& shape, bool trigger, const Vec3& lossyScale);
/// Placement of a collider's volume in its body's frame, composed from the local placements in
/// between so that it stays bit-identical while the body moves.
void PlaceInBody(const Collider& collider, const RigidBody& body, Vec3& position, Quat& rotation);
/// Where a collider's volume sits in the world.
Vec3 WorldCenter(const Collider& collider);

/// The settings of a body that make a backend build its simulated body again when one changes.
struct BodySettings {
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.0f;
  bool useGravity = true;
  bool kinematic = false;
  bool freezeX = false;
  bool freezeY = false;
  bool freezeZ = false;
  bool operator==(const BodySettings&) const = default;
};

/// The body's settings as they stand now.
BodySettings SettingsOf(const RigidBody& body);
/// The one error line for a body that a step left with a non-finite placement or speed.
void ReportNonFiniteStep(const RigidBody& body);

}  // namespace dw
