#pragma once
#include <cstdint>
#include <cstring>

#include "platform/base/Math.h"

namespace dw {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale, with the world placement derived
/// through its parents. The world placement is kept until this object or one above it moves, so reading
/// it costs no walk up the tree; a stale object's children are always stale too.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// Position relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& position) {
    if (SameBits(position, localPosition_)) return;
    localPosition_ = position;
    MarkStale();
  }
  /// Rotation relative to the parent.
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& rotation) { SetNormalizedLocalRotation(glm::normalize(rotation)); }
  /// Scale relative to the parent.
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale) {
    if (SameBits(scale, localScale_)) return;
    localScale_ = scale;
    MarkStale();
  }
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  /// World position.
  Vec3 Position() const {
    Refresh();
    return position_;
  }
  void SetPosition(const Vec3& position);
  /// World rotation.
  Quat Rotation() const {
    Refresh();
    return rotation_;
  }
  void SetRotation(const Quat& rotation);
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
  /// Scale multiplied down the hierarchy.
  Vec3 LossyScale() const {
    Refresh();
    return lossyScale_;
  }
  /// Sets world position and rotation together.
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);

  /// World direction of local +z.
  Vec3 Forward() const { return Rotation() * Vec3(0.0f, 0.0f, 1.0f); }
  /// World direction of local +x.
  Vec3 Right() const { return Rotation() * Vec3(1.0f, 0.0f, 0.0f); }
  /// World direction of local +y.
  Vec3 Up() const { return Rotation() * Vec3(0.0f, 1.0f, 0.0f); }

  /// Local-to-world matrix.
  Mat4 LocalToWorld() const {
    Refresh();
    return localToWorld_;
  }
  /// Matrix of this object relative to its parent.
  Mat4 LocalMatrix() const;
  /// A local point in world space.
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * glm::vec4(local, 1.0f)); }
  /// A world point in this object's local space.
  Vec3 InverseTransformPoint(const Vec3& world) const;
  /// A local direction in world space (rotation only).
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  /// Turns the object so its forward points at a world point.
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
  /// Moves by a world offset.
  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

  /// Forgets the world placement of this object and everything below it; the scene graph calls it
  /// whenever the object is hung under another parent.
  void MarkStale();
  /// A number that changes whenever the world placement may have changed since it was last read, so a
  /// copy kept elsewhere (the physics world's) knows when to look again.
  uint64_t PlacementVersion() const { return version_; }

 private:
  const Transform* ParentTransform() const;
  void SetNormalizedLocalRotation(const Quat& rotation);
  // Writing the same value again keeps the cache; bits, not ==, so -0 still replaces +0
  template <class T>
  static bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
  void Refresh() const {
    if (stale_) Recompute();
  }
  void Recompute() const;

  SceneObject* owner_ = nullptr;
  Vec3 localPosition_{0.0f, 0.0f, 0.0f};
  Quat localRotation_ = math::Identity();
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  // The world placement as of the last read, valid while stale_ is false
  mutable bool stale_ = true;
  uint64_t version_ = 0;
  mutable Mat4 localToWorld_{1.0f};
  mutable Vec3 position_{0.0f, 0.0f, 0.0f};
  mutable Quat rotation_ = math::Identity();
  mutable Vec3 lossyScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace dw
