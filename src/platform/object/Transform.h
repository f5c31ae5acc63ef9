#pragma once
#include "platform/base/Math.h"

namespace dw {

class SceneObject;

/// Placement of a scene object: local position, rotation and scale, with the world placement derived
/// through its parents.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// Position relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& position) { localPosition_ = position; }
  /// Rotation relative to the parent.
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& rotation) { localRotation_ = glm::normalize(rotation); }
  /// Scale relative to the parent.
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& scale) { localScale_ = scale; }
  /// Local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEulerAngles() const { return math::ToEuler(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(math::Euler(degrees)); }

  /// World position.
  Vec3 Position() const;
  void SetPosition(const Vec3& position);
  /// World rotation.
  Quat Rotation() const;
  void SetRotation(const Quat& rotation);
  /// World Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const { return math::ToEuler(Rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(math::Euler(degrees)); }
  /// Scale multiplied down the hierarchy.
  Vec3 LossyScale() const;
  /// Sets world position and rotation together.
  void SetPositionAndRotation(const Vec3& position, const Quat& rotation);

  /// World direction of local +z.
  Vec3 Forward() const { return Rotation() * Vec3(0.0f, 0.0f, 1.0f); }
  /// World direction of local +x.
  Vec3 Right() const { return Rotation() * Vec3(1.0f, 0.0f, 0.0f); }
  /// World direction of local +y.
  Vec3 Up() const { return Rotation() * Vec3(0.0f, 1.0f, 0.0f); }

  /// Local-to-world matrix.
  Mat4 LocalToWorld() const;
  /// Matrix of this object relative to its parent.
  Mat4 LocalMatrix() const;
  /// A local point in world space.
  Vec3 TransformPoint(const Vec3& local) const;
  /// A world point in this object's local space.
  Vec3 InverseTransformPoint(const Vec3& world) const;
  /// A local direction in world space (rotation only).
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  /// Turns the object so its forward points at a world point.
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
  /// Moves by a world offset.
  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

 private:
  const Transform* ParentTransform() const;

  SceneObject* owner_ = nullptr;
  Vec3 localPosition_{0.0f, 0.0f, 0.0f};
  Quat localRotation_ = math::Identity();
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace dw
