/*
 * Chooses one enabled camera per frame, has it move itself for the current screen, and stores the
 * pose it returns.
 */
#include "platform/camera/CameraRig.h"

#include "platform/Engine.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/input/Input.h"

namespace dw {

void CameraRig::LateFrame(Engine& engine) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* camera : engine.FindObjectsOfType<VirtualCamera>()) {
    if (!camera->IsActiveAndEnabled()) continue;
    // At equal priority 10, enable orders 3 and 5 pick 5, whichever the search returns first.
    if (best == nullptr || camera->Priority() > best->Priority() ||
        (camera->Priority() == best->Priority() && camera->EnabledOrder() > best->EnabledOrder())) {
      best = camera;
    }
  }
  // Must be compared before live_ is overwritten: a switch makes UpdatePose snap instead of
  // gliding across.
  const bool changed = best != live_.Get();
  live_ = Ref<VirtualCamera>(best);
  if (best == nullptr) return;
  const float deltaTime = engine.DeltaTime();
  const Input& input = engine.GetInput();
  CameraScreen screen;
  screen.pixels = input.ScreenSize();
  screen.pointScale = input.PointScale();
  screen.safeArea = input.SafeArea();
  engine.Guard(*best, "UpdatePose", [&] { pose_ = best->UpdatePose(deltaTime, changed, screen); });
}

}  // namespace dw
