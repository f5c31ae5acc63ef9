#pragma once
#include "platform/physics/Collider.h"

namespace dw {

/// A box volume.
class BoxCollider : public Collider {
 public:
  /// Edge lengths before scaling.
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size) { Change(size_, size); }

  /// Fields: the collider's, plus "size".
  static void Describe(TypeBuilder<BoxCollider>& type);
  /// A box of `size` around `center`.
  Shape LocalShape() const override;

 private:
  Vec3 size_{1.0f, 1.0f, 1.0f};
};

}  // namespace dw
