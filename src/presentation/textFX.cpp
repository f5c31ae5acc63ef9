/*
 * Turns a text object toward the camera rig's position once, at start, and places it one unit
 * above a given point; without a rig it keeps its rotation.
 */
#include "presentation/textFX.h"

#include "platform/camera/CameraRig.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void textFX::Describe(dw::TypeBuilder<textFX>& type) { (void)type; }

void textFX::OnStart() {
  const dw::CameraRig* rig = GetEngine().FindModule<dw::CameraRig>();
  if (rig == nullptr) return;
  GetTransform().LookAt(rig->CurrentPose().position, dw::Vec3(0.0f, 1.0f, 0.0f));
}

void textFX::SetPos(dw::Vec3 t) { GetTransform().SetPosition(dw::Vec3(t.x, t.y + 1.0f, t.z)); }

}  // namespace dw::game
