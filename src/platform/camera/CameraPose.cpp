/*
 * Turns a camera's position, rotation and field of view into left-handed view and GL projection
 * matrices; their product applies the view first, so one multiplication takes a world point to
 * clip space.
 */
#include "platform/camera/CameraPose.h"

#include <glm/gtc/matrix_transform.hpp>

namespace dw {

glm::mat4 CameraPose::ViewMatrix() const {
  const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
  const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
  return glm::lookAtLH(position, position + forward, up);
}

glm::mat4 CameraPose::ProjectionMatrix(float aspect, float nearPlane, float farPlane) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

glm::mat4 CameraPose::ViewProjection(float aspect) const {
  return ProjectionMatrix(aspect, 0.1f, kDrawDistance) * ViewMatrix();
}

}  // namespace dw
