#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/base/CodeLocation.h"
#include "platform/camera/CameraFraming.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

// Shared by all cameras and raised before use, so 0 means never enabled.
uint64_t gEnableCount = 0;

// The followed target is kept in view from its feet to this far above them
constexpr float kFollowHeight = 2.0f;

/// A box of the picture from pixel edges (left, right, bottom, top); a box pinched to nothing sits at
/// its middle.
ScreenBox BoxFromPixels(Vec2 screen, float left, float right, float bottom, float top) {
  const Vec2 size = glm::max(screen, Vec2(1.0f));
  Vec2 low(left, bottom);
  Vec2 high(right, top);
  for (int axis = 0; axis < 2; ++axis) {
    if (low[axis] > high[axis]) low[axis] = high[axis] = (low[axis] + high[axis]) * 0.5f;
  }
  return ScreenBox{low / size * 2.0f - 1.0f, high / size * 2.0f - 1.0f};
}

}  // namespace

void VirtualCamera::SetSmoothing(float seconds) {
  if (!(seconds >= 0.0f)) {
    Misuse("VirtualCamera::SetSmoothing: " + std::to_string(seconds) +
                           " s is not allowed; use 0 to snap or a positive time");
  }
  smoothing_ = seconds;
}

void VirtualCamera::SetFieldOfView(float degrees) {
  if (!(degrees > 0.0f && degrees < 180.0f)) {
    Misuse("VirtualCamera::SetFieldOfView: " + std::to_string(degrees) +
                           " is not allowed; use degrees between 0 and 180");
  }
  fieldOfView_ = degrees;
}

void VirtualCamera::OnEnable() { enabledOrder_ = ++gEnableCount; }

void VirtualCamera::Frame(float deltaTime, bool snap, const CameraScreen& screen) {
  SceneObject* follow = follow_.Get();
  SceneObject* lookAt = lookAt_.Get();
  FramingAnswer aim;
  if (follow != nullptr && lookAt != nullptr && !framePoints_.empty()) {
    FramingProblem problem;
    problem.lookPoint = lookAt->transform.Position() + lookAtOffset_;
    problem.backOff = follow->transform.Position() + offset_ - problem.lookPoint;
    problem.fieldOfView = fieldOfView_;
    problem.aspect = screen.pixels.x / std::max(screen.pixels.y, 1.0f);
    const Vec3 feet = follow->transform.Position();
    problem.follow = {feet, feet + Vec3(0.0f, kFollowHeight, 0.0f)};
    problem.frame = framePoints_;
    const Vec2 size = screen.pixels;
    problem.followBox = BoxFromPixels(size, size.x * followInset_, size.x * (1.0f - followInset_),
                                      size.y * followInset_, size.y * (1.0f - followInset_));
    const Vec3 margin = frameMargin_ * screen.pointScale;
    const ScreenInsets& safe = screen.safeArea;
    problem.frameBox = BoxFromPixels(size, safe.left + margin.x, size.x - safe.right - margin.x,
                                     safe.bottom + margin.z, size.y - safe.top - margin.y);
    problem.maxLead = maxLead_;
    problem.maxPullBack = maxPullBack_;
    aim = SolveFraming(problem);
  }
  frameFits_ = aim.fits;
  // The pan and the back-off glide to their aim, so a new goal or a step never jolts the picture
  const float blend = snap || frameSmoothing_ <= 0.0f ? 1.0f : 1.0f - std::exp(-std::max(deltaTime, 0.0f) / frameSmoothing_);
  lead_ += (aim.lead - lead_) * blend;
  pullBack_ += (aim.pullBack - pullBack_) * blend;
}

CameraPose VirtualCamera::UpdatePose(float deltaTime, bool snap, const CameraScreen& screen) {
  Transform& transform = GetTransform();
  const float blend = snap || smoothing_ <= 0.0f ? 1.0f : 1.0f - std::exp(-std::max(deltaTime, 0.0f) / smoothing_);
  Frame(deltaTime, snap, screen);

  SceneObject* lookAt = lookAt_.Get();
  const Vec3 lookPoint = lookAt != nullptr ? lookAt->transform.Position() + lookAtOffset_ + lead_ : Vec3(0.0f);
  Vec3 position = transform.Position();
  if (SceneObject* target = follow_.Get()) {
    Vec3 wanted = target->transform.Position() + offset_;
    // Framing slides the camera with its look point and backs it off along the line between them
    if (lookAt != nullptr) wanted = lookPoint + (wanted + lead_ - lookPoint) * pullBack_;
    position += (wanted - position) * blend;
  }
  Quat rotation = transform.Rotation();
  if (lookAt != nullptr) {
    const Vec3 towards = lookPoint - position;
    // Standing on the target gives no direction: keep the current rotation
    if (glm::length(towards) > 1e-5f) rotation = glm::slerp(rotation, math::LookRotation(towards), blend);
  }
  transform.SetPositionAndRotation(position, rotation);
  return CameraPose{position, glm::normalize(rotation), fieldOfView_};
}

}  // namespace dw
