/*
 * Checks camera settings and advances the pose frame by frame. UpdatePose starts from the object's
 * own transform and writes the result back, so that transform carries the smoothing state between
 * frames.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/object/SceneObject.h"

namespace dw {
namespace {

// Shared by all cameras and raised before use, so 0 means never enabled.
uint64_t gEnableCount = 0;

}  // namespace

void VirtualCamera::SetSmoothing(float seconds) {
  // Written as a negation so that NaN is refused too.
  if (!(seconds >= 0.0f)) {
    throw std::logic_error("VirtualCamera::SetSmoothing: " + std::to_string(seconds) +
                           " s is not allowed; use 0 to snap or a positive time");
  }
  smoothing_ = seconds;
}

void VirtualCamera::SetFieldOfView(float degrees) {
  if (!(degrees > 0.0f && degrees < 180.0f)) {
    throw std::logic_error("VirtualCamera::SetFieldOfView: " + std::to_string(degrees) +
                           " is not allowed; use degrees between 0 and 180");
  }
  fieldOfView_ = degrees;
}

void VirtualCamera::OnEnable() { enabledOrder_ = ++gEnableCount; }

CameraPose VirtualCamera::UpdatePose(float deltaTime, bool snap) {
  Transform& transform = GetTransform();
  // With smoothing 0.5 and deltaTime 0.1 the blend is 1 - exp(-0.2), about 0.18; a negative
  // deltaTime gives 0.
  const float blend = snap || smoothing_ <= 0.0f ? 1.0f : 1.0f - std::exp(-std::max(deltaTime, 0.0f) / smoothing_);

  Vec3 position = transform.Position();
  if (SceneObject* target = follow_.Get()) {
    const Vec3 wanted = target->transform.Position() + offset_;
    position += (wanted - position) * blend;
  }
  Quat rotation = transform.Rotation();
  if (SceneObject* target = lookAt_.Get()) {
    // Aims from the position already moved this frame.
    const Vec3 towards = target->transform.Position() + lookAtOffset_ - position;
    // Standing on the target gives no direction: keep the current rotation
    if (glm::length(towards) > 1e-5f) rotation = glm::slerp(rotation, math::LookRotation(towards), blend);
  }
  transform.SetPositionAndRotation(position, rotation);
  return CameraPose{position, glm::normalize(rotation), fieldOfView_};
}

}  // namespace dw
