/*
 * Keeps a set of objects hidden until a demand is filled. LevelManager puts the lock into its
 * locked, available or completed state; the filled demand calls ChainCompleted, which shows the
 * objects and reports back to the manager.
 */
#include "level/OptionalLock.h"

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "production/Demand.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void OptionalLock::Describe(dw::TypeBuilder<OptionalLock>& type) {
  type.Field("stockType", &OptionalLock::stockType)
      .Field("stockCount", &OptionalLock::stockCount)
      .Field("isNecessary", &OptionalLock::isNecessary)
      .Field("demand", &OptionalLock::demand)
      .Field("objectsToUnlock", &OptionalLock::objectsToUnlock)
      .Method("ChainAvailable", &OptionalLock::ChainAvailable)
      .Method("ChainCompleted", &OptionalLock::ChainCompleted)
      .Method("LoadCompletedChain", &OptionalLock::LoadCompletedChain)
      .Method("LockChain", &OptionalLock::LockChain);
}

void OptionalLock::OnStart() {
  demand->SetRequirement(stockType, stockCount);
  demand->SetEventOnFinish([self = dw::Ref<OptionalLock>(this)] { self->ChainCompleted(); });
}

void OptionalLock::ChainAvailable() {
  SetActiveAll(false);
  demand->SetOnline(true);
}

void OptionalLock::ChainCompleted() {
  SetActiveAll(true);
  demand->SetOnline(false);
  LevelManager& levelManager = *HCService::instance->mechanicManager->levelManager;
  // A necessary lock advances levelProgress through ChainContinue; an optional one only sets its
  // flag in the unlock list, so the main chain stays where it is.
  if (isNecessary) {
    levelManager.ChainContinue();
  } else {
    levelManager.OptionaObjectCompleted(*this);
  }
}

// Restores the finished look without reporting to the manager. Going through ChainCompleted
// instead would advance a necessary lock's chain again on each load.
void OptionalLock::LoadCompletedChain() {
  SetActiveAll(true);
  demand->SetOnline(false);
}

void OptionalLock::LockChain() {
  demand->SetOnline(false);
  SetActiveAll(false);
}

void OptionalLock::SetActiveAll(bool b) {
  for (const dw::Ref<dw::SceneObject>& object : objectsToUnlock) object->SetActive(b);
}

}  // namespace dw::game
