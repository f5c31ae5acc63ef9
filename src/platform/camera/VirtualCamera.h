#pragma once
#include <cstdint>
#include <utility>

#include "platform/camera/CameraPose.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Registry.h"

namespace dw {

/// A camera placement the camera rig may pick: follows an object at a world offset and turns towards
/// another. The live one (highest priority among the active ones; on a tie the one enabled last) is
/// updated after the frame ticks and its object is placed at the pose, so the game can read it there.
///
/// Smoothing is the time constant of an exponential approach: each frame the position (and the look-at
/// rotation) closes the fraction 1 - exp(-deltaTime / smoothing) of the gap, about 63% per `smoothing`
/// seconds; 0 snaps. A camera snaps on the frame it becomes live. Without a follow target it stays where
/// its object is; without a look-at target it keeps its object's rotation. The look-at offset aims at a
/// point beside the target (ahead of a walking player, say), so the target sits off the picture's centre.
class VirtualCamera : public Component {
 public:
  /// The fields scene files set: follow, lookAt, offset, lookAtOffset, smoothing, priority, fieldOfView.
  static void Describe(TypeBuilder<VirtualCamera>& type) {
    type.Field("follow", &VirtualCamera::follow_)
        .Field("lookAt", &VirtualCamera::lookAt_)
        .Field("offset", &VirtualCamera::offset_)
        .Field("lookAtOffset", &VirtualCamera::lookAtOffset_)
        .Field("smoothing", &VirtualCamera::smoothing_)
        .Field("priority", &VirtualCamera::priority_)
        .Field("fieldOfView", &VirtualCamera::fieldOfView_)
        .Check([](const VirtualCamera& camera, LoadContext& context) {
          if (camera.smoothing_ < 0.0f) context.FailAt("smoothing", "must not be negative (0 snaps)");
          if (camera.fieldOfView_ <= 0.0f || camera.fieldOfView_ >= 180.0f) {
            context.FailAt("fieldOfView", "must lie between 0 and 180 degrees");
          }
        });
  }

  /// The object followed, or empty.
  const Ref<SceneObject>& Follow() const { return follow_; }
  /// Follows another object (or nothing) from now on.
  void SetFollow(Ref<SceneObject> target) { follow_ = std::move(target); }
  /// The object looked at, or empty.
  const Ref<SceneObject>& LookAt() const { return lookAt_; }
  /// Looks at another object (or nothing) from now on.
  void SetLookAt(Ref<SceneObject> target) { lookAt_ = std::move(target); }
  /// World offset from the follow target.
  const Vec3& Offset() const { return offset_; }
  /// Changes the world offset from the follow target.
  void SetOffset(const Vec3& offset) { offset_ = offset; }
  /// World offset from the look-at target to the point looked at.
  const Vec3& LookAtOffset() const { return lookAtOffset_; }
  /// Changes the point looked at, as a world offset from the look-at target.
  void SetLookAtOffset(const Vec3& offset) { lookAtOffset_ = offset; }
  /// Seconds of smoothing; 0 snaps.
  float Smoothing() const { return smoothing_; }
  /// Changes the smoothing time; negative times are refused.
  void SetSmoothing(float seconds);
  /// Higher wins.
  int Priority() const { return priority_; }
  /// Changes the priority; the rig picks again next late step.
  void SetPriority(int priority) { priority_ = priority; }
  /// Vertical field of view in degrees.
  float FieldOfView() const { return fieldOfView_; }
  /// Changes the field of view; only 0..180 degrees (exclusive) is allowed.
  void SetFieldOfView(float degrees);
  /// Order of the last enabled call, for ties of priority.
  uint64_t EnabledOrder() const { return enabledOrder_; }

  /// Moves towards the targets by one frame (or all the way when `snap`), places its object there and
  /// returns the pose; the camera rig calls it for the live camera.
  CameraPose UpdatePose(float deltaTime, bool snap);

  /// Notes the order of enabling, for ties of priority.
  void OnEnable() override;

 private:
  Ref<SceneObject> follow_;
  Ref<SceneObject> lookAt_;
  Vec3 offset_{0.0f, 0.0f, 0.0f};
  Vec3 lookAtOffset_{0.0f, 0.0f, 0.0f};
  float smoothing_ = 0.0f;
  int priority_ = 10;
  float fieldOfView_ = 60.0f;
  uint64_t enabledOrder_ = 0;
};

}  // namespace dw
