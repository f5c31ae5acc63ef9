/*
 * Polls the opening at start and on each physics step, and switches the walls to the opposite
 * state.
 */
#include "level/ShoreGate.h"

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void ShoreGate::Describe(dw::TypeBuilder<ShoreGate>& type) {
  type.Field("opening", &ShoreGate::opening).Field("walls", &ShoreGate::walls);
}

void ShoreGate::OnStart() { Follow(); }

void ShoreGate::OnPhysicsTick(float fixedDeltaTime) {
  (void)fixedDeltaTime;
  Follow();
}

void ShoreGate::Follow() {
  const bool open = opening->ActiveInHierarchy();
  // Equal states mean the walls are wrong: both active hides them, both inactive shows them.
  if (walls->ActiveSelf() == open) walls->SetActive(!open);
}

}  // namespace dw::game
