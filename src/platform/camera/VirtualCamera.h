#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/camera/CameraPose.h"
#include "platform/input/ScreenInsets.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Registry.h"

namespace dw {

/// What a camera needs to know of the screen it is framed for.
struct CameraScreen {
  /// Size in pixels.
  Vec2 pixels{540.0f, 960.0f};
  /// Pixels per point.
  float pointScale = 1.0f;
  /// The safe area's insets, in pixels.
  ScreenInsets safeArea;
};

/// A camera placement the camera rig may pick: follows an object at a world offset and turns towards
/// another. The live one (highest priority among the active ones; on a tie the one enabled last) is
/// updated after the frame ticks and its object is placed at the pose, so the game can read it there.
///
/// Smoothing is the time constant of an exponential approach: each frame the position (and the look-at
/// rotation) closes the fraction 1 - exp(-deltaTime / smoothing) of the gap, about 63% per `smoothing`
/// seconds; 0 snaps. A camera snaps on the frame it becomes live. Without a follow target it stays where
/// its object is; without a look-at target it keeps its object's rotation. The look-at offset aims at a
/// point beside the target (ahead of a walking player, say), so the target sits off the picture's centre.
///
/// Framing: while it is given points to frame (`SetFramePoints`), a camera that follows and looks at
/// targets keeps those points inside the picture, `frameMargin` points clear of the safe area's edges,
/// by panning along the ground towards them (at most `maxLead` metres) and backing off along its offset
/// (at most `maxPullBack` times as far), never turning, while the followed target stays inside the
/// middle of the picture (`followInset` of each side kept clear). Backing off and panning share the
/// work in step, so the followed target neither shrinks nor slides far on its own, and only as much as
/// the points need; the pan and the back-off ease in and out over `frameSmoothing` seconds.
class VirtualCamera : public Component {
 public:
  /// The fields scene files set: follow, lookAt, offset, lookAtOffset, smoothing, priority, fieldOfView,
  /// maxLead, maxPullBack, frameMargin, followInset, frameSmoothing.
  static void Describe(TypeBuilder<VirtualCamera>& type) {
    type.Field("follow", &VirtualCamera::follow_)
        .Field("lookAt", &VirtualCamera::lookAt_)
        .Field("offset", &VirtualCamera::offset_)
        .Field("lookAtOffset", &VirtualCamera::lookAtOffset_)
        .Field("smoothing", &VirtualCamera::smoothing_)
        .Field("priority", &VirtualCamera::priority_)
        .Field("fieldOfView", &VirtualCamera::fieldOfView_)
        .Field("maxLead", &VirtualCamera::maxLead_)
        .Field("maxPullBack", &VirtualCamera::maxPullBack_)
        .Field("frameMargin", &VirtualCamera::frameMargin_)
        .Field("followInset", &VirtualCamera::followInset_)
        .Field("frameSmoothing", &VirtualCamera::frameSmoothing_)
        .Check([](const VirtualCamera& camera, LoadContext& context) {
          if (camera.smoothing_ < 0.0f) context.FailAt("smoothing", "must not be negative (0 snaps)");
          if (camera.fieldOfView_ <= 0.0f || camera.fieldOfView_ >= 180.0f) {
            context.FailAt("fieldOfView", "must lie between 0 and 180 degrees");
          }
          if (!(camera.maxLead_ >= 0.0f)) context.FailAt("maxLead", "must not be negative (0 never pans)");
          if (!(camera.maxPullBack_ >= 1.0f && camera.maxPullBack_ <= 4.0f)) {
            context.FailAt("maxPullBack", "must lie between 1 (never backs off) and 4");
          }
          if (!(camera.frameMargin_.x >= 0.0f && camera.frameMargin_.y >= 0.0f && camera.frameMargin_.z >= 0.0f)) {
            context.FailAt("frameMargin", "must be [sides, top, bottom] in points, none negative");
          }
          if (!(camera.followInset_ >= 0.0f && camera.followInset_ < 0.5f)) {
            context.FailAt("followInset", "must lie in 0 .. 0.5 (a share of each side of the picture)");
          }
          if (!(camera.frameSmoothing_ >= 0.0f)) context.FailAt("frameSmoothing", "must not be negative (0 snaps)");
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
  /// World points to keep in the picture from now on (none: plain following).
  void SetFramePoints(std::vector<Vec3> points) { framePoints_ = std::move(points); }
  /// The points being framed.
  const std::vector<Vec3>& FramePoints() const { return framePoints_; }
  /// How far the camera pans towards the framed points now, metres along the ground.
  Vec3 Lead() const { return lead_; }
  /// How far the camera backs off now, as a multiple of its offset (1 when not framing).
  float PullBack() const { return pullBack_; }
  /// Whether the framed points fit the picture at the pan and back-off aimed at (true without points).
  bool FrameFits() const { return frameFits_; }

  /// Moves towards the targets by one frame (or all the way when `snap`), framing for `screen`, places
  /// its object there and returns the pose; the camera rig calls it for the live camera.
  CameraPose UpdatePose(float deltaTime, bool snap, const CameraScreen& screen = CameraScreen{});

  /// Notes the order of enabling, for ties of priority.
  void OnEnable() override;

 private:
  void Frame(float deltaTime, bool snap, const CameraScreen& screen);

  Ref<SceneObject> follow_;
  Ref<SceneObject> lookAt_;
  Vec3 offset_{0.0f, 0.0f, 0.0f};
  Vec3 lookAtOffset_{0.0f, 0.0f, 0.0f};
  float smoothing_ = 0.0f;
  int priority_ = 10;
  float fieldOfView_ = 60.0f;
  float maxLead_ = 0.0f;
  float maxPullBack_ = 1.0f;
  Vec3 frameMargin_{24.0f, 24.0f, 24.0f};
  float followInset_ = 0.2f;
  float frameSmoothing_ = 0.5f;
  uint64_t enabledOrder_ = 0;
  std::vector<Vec3> framePoints_;
  Vec3 lead_{0.0f};
  float pullBack_ = 1.0f;
  bool frameFits_ = true;
};

}  // namespace dw
