#pragma once
#include "platform/physics/Collider.h"

namespace dw {

/// A sphere volume; under non-uniform scale its radius follows the largest axis.
class SphereCollider : public Collider {
 public:
  /// Radius before scaling.
  float radius = 0.5f;

  /// Fields: the collider's, plus "radius".
  static void Describe(TypeBuilder<SphereCollider>& type);
  /// A sphere of `radius` around `center`.
  Shape LocalShape() const override;
};

}  // namespace dw
