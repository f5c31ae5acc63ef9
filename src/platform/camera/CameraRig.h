#pragma once
#include "platform/camera/CameraPose.h"
#include "platform/seams/EngineModule.h"
#include "platform/object/Ref.h"

namespace dw {

class VirtualCamera;

/// The late camera step: each frame after the frame ticks and routines it picks the live virtual camera
/// (highest priority among the enabled ones on active objects; on a tie the one enabled last), moves it
/// and keeps its pose for the renderer. Modules that draw must come after it.
class CameraRig : public EngineModule {
 public:
  /// The pose of the live camera as of this frame's late step (the last pose when none is live).
  CameraPose CurrentPose() const { return pose_; }
  /// The camera that gave the current pose, or nullptr.
  VirtualCamera* LiveCamera() const { return live_.Get(); }

  /// Picks the live camera, moves it by this frame and keeps its pose.
  void LateFrame(Engine& engine) override;

 private:
  CameraPose pose_;
  Ref<VirtualCamera> live_;
};

}  // namespace dw
