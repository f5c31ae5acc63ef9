#pragma once
#include "platform/physics/Collider.h"

namespace dw {

/// A sphere volume; under non-uniform scale its radius follows the largest axis.
class SphereCollider : public Collider {
 public:
  /// Radius before scaling.
  float Radius() const { return radius_; }
  void SetRadius(float radius) { Change(radius_, radius); }

  /// Fields: the collider's, plus "radius".
  static void Describe(TypeBuilder<SphereCollider>& type);
  /// A sphere of `radius` around `center`.
  Shape LocalShape() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace dw
