#pragma once
#include "platform/physics/Collider.h"

namespace dw {

/// A capsule volume: a cylinder with half-sphere caps along one local axis.
class CapsuleCollider : public Collider {
 public:
  /// Radius of the caps and the cylinder before scaling.
  float radius = 0.5f;
  /// Length from cap tip to cap tip before scaling (never less than two radii).
  float height = 2.0f;
  /// Local axis of the capsule: 0 = x, 1 = y, 2 = z.
  int direction = 1;

  /// Fields: the collider's, plus "radius", "height", "direction".
  static void Describe(TypeBuilder<CapsuleCollider>& type);
  /// A capsule along `direction` around `center`.
  Shape LocalShape() const override;
};

}  // namespace dw
