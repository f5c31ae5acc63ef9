/*
 * Converts between local and world placement and caches the world side. Setters store local values
 * and mark the subtree stale; the next world read refreshes the ancestors first, then this
 * transform. World setters convert into the parent's space and go through the local ones.
 */
#include "platform/object/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/SceneObject.h"

namespace dw {

const Transform* Transform::ParentTransform() const {
  const SceneObject* parent = owner_->Parent();
  return parent ? &parent->transform : nullptr;
}

// A point is scaled first, then rotated, then moved: with scale 2, no rotation and position (10,
// 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m = m * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

void Transform::MarkStale() {
  // A stale object's children are stale already, so the walk stops there
  if (stale_) return;
  stale_ = true;
  // Rises only on the change from fresh to stale, so several moves without a read in between count
  // once.
  ++version_;
  for (SceneObject* child : owner_->Children()) child->transform.MarkStale();
}

// Each figure composed exactly as a walk up the parents would, so cached and fresh reads agree to the bit
void Transform::Recompute() const {
  const Transform* parent = ParentTransform();
  if (parent != nullptr) {
    parent->Refresh();
    localToWorld_ = parent->localToWorld_ * LocalMatrix();
    position_ = Vec3(parent->localToWorld_ * glm::vec4(localPosition_, 1.0f));
    rotation_ = glm::normalize(parent->rotation_ * localRotation_);
    lossyScale_ = parent->lossyScale_ * localScale_;
  } else {
    localToWorld_ = LocalMatrix();
    position_ = localPosition_;
    rotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  stale_ = false;
}

void Transform::SetPosition(const Vec3& position) {
  const Transform* parent = ParentTransform();
  SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quat& rotation) {
  const Transform* parent = ParentTransform();
  // World rotation is the parent's times the local one, so the parent's inverse goes on the left.
  SetNormalizedLocalRotation(glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation));
}

void Transform::SetNormalizedLocalRotation(const Quat& rotation) {
  if (SameBits(rotation, localRotation_)) return;
  localRotation_ = rotation;
  MarkStale();
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 direction = worldPoint - Position();
  // Points this close give no usable direction, so the rotation stays as it is.
  if (glm::length(direction) < 1e-6f) return;
  SetRotation(math::LookRotation(direction, up));
}

}  // namespace dw
