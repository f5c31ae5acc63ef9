#include "platform/object/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/object/SceneObject.h"

namespace dw {

const Transform* Transform::ParentTransform() const {
  const SceneObject* parent = owner_->Parent();
  return parent ? &parent->transform : nullptr;
}

Mat4 Transform::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m = m * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

Mat4 Transform::LocalToWorld() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
}

Vec3 Transform::Position() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& position) {
  const Transform* parent = ParentTransform();
  localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
}

Quat Transform::Rotation() const {
  const Transform* parent = ParentTransform();
  return parent ? glm::normalize(parent->Rotation() * localRotation_) : localRotation_;
}

void Transform::SetRotation(const Quat& rotation) {
  const Transform* parent = ParentTransform();
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vec3& position, const Quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

Vec3 Transform::LossyScale() const {
  const Transform* parent = ParentTransform();
  return parent ? parent->LossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(LocalToWorld()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
  const Vec3 direction = worldPoint - Position();
  if (glm::length(direction) < 1e-6f) return;
  SetRotation(math::LookRotation(direction, up));
}

}  // namespace dw
