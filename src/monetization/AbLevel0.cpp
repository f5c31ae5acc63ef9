/*
 * Applies a level variant once, one physics step after start.
 */
#include "monetization/AbLevel0.h"

#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "production/Demand.h"

namespace dw::game {

void AbLevel0::Describe(dw::TypeBuilder<AbLevel0>& type) {
  type.Field("objectsToDisable", &AbLevel0::objectsToDisable).Field("docks", &AbLevel0::docks);
}

void AbLevel0::OnStart() { StartRoutine(SetTest(), "SetTest"); }

dw::Routine AbLevel0::SetTest() {
  // The docks' own start code may set their requirement too; waiting lets the five wood set below
  // be the value that remains.
  co_await dw::WaitPhysicsStep{};
  for (const dw::Ref<dw::SceneObject>& object : objectsToDisable) object->SetActive(false);
  for (const dw::Ref<Demand>& demand : docks) demand->SetRequirement(StockType::Wood, kDockWood);
}

}  // namespace dw::game
