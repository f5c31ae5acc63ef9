#pragma once
#include "platform/physics/Collider.h"

namespace dw {

/// A box volume.
class BoxCollider : public Collider {
 public:
  /// Edge lengths before scaling.
  Vec3 size{1.0f, 1.0f, 1.0f};

  /// Fields: the collider's, plus "size".
  static void Describe(TypeBuilder<BoxCollider>& type);
  /// A box of `size` around `center`.
  Shape LocalShape() const override;
};

}  // namespace dw
