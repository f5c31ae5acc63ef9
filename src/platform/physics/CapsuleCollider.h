#pragma once
#include "platform/physics/Collider.h"

namespace dw {

/// A capsule volume: a cylinder with half-sphere caps along one local axis.
class CapsuleCollider : public Collider {
 public:
  /// Radius of the caps and the cylinder before scaling.
  float Radius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }
  /// Length from cap tip to cap tip before scaling (never less than two radii).
  float Height() const { return height_; }
  void SetHeight(float height) { Change(height_, height); }
  /// Local axis of the capsule: 0 = x, 1 = y, 2 = z.
  int Direction() const { return direction_; }
  void SetDirection(int direction) { Change(direction_, direction); }

  /// Fields: the collider's, plus "radius", "height", "direction".
  static void Describe(TypeBuilder<CapsuleCollider>& type);
  /// A capsule along `direction` around `center`.
  Shape LocalShape() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace dw
