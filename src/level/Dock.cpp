/*
 * Ties a demand to one step of the level's chain. LevelManager puts the dock in its locked, open
 * or done state; once it is open, filling the demand calls back into ChainCompleted, which reports
 * to LevelManager so that the chain moves on.
 */
#include "level/Dock.h"

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "presentation/SoundService.h"
#include "production/Demand.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void Dock::Describe(dw::TypeBuilder<Dock>& type) {
  type.Field("stock_type", &Dock::stock_type)
      .Field("requirement_count", &Dock::requirement_count)
      .Field("demand", &Dock::demand)
      .Field("DockBroken", &Dock::DockBroken)
      .Field("DockNormal", &Dock::DockNormal)
      .Field("buildFX", &Dock::buildFX)
      .Method("ChainAvailable", &Dock::ChainAvailable)
      .Method("ChainCompleted", &Dock::ChainCompleted)
      .Method("LoadCompletedChain", &Dock::LoadCompletedChain)
      .Method("LockChain", &Dock::LockChain);
}

void Dock::OnStart() {
  demand->SetEventOnFinish([self = dw::Ref<Dock>(this)] { self->ChainCompleted(); });
  demand->SetRequirement(stock_type, requirement_count);
}

void Dock::ChainAvailable() {
  SetStatus(false);
  demand->SetOnline(true);
}

void Dock::ChainCompleted() {
  if (buildFX) buildFX->Play();
  HCService::instance->soundService->PlaySoundAt(5, 1.0f, GetTransform().Position());
  SetStatus(true);
  demand->SetOnline(false);
  // Must run once per repair, because each call advances and saves levelProgress: from position 2
  // it moves to 3 and opens element 3, if there is one. It comes last, when this dock already
  // shows as repaired and its demand is offline.
  HCService::instance->mechanicManager->levelManager->ChainContinue();
}

void Dock::LoadCompletedChain() {
  SetStatus(true);
  demand->SetOnline(false);
}

void Dock::LockChain() {
  demand->SetOnline(false);
  SetStatus(false);
}

void Dock::SetStatus(bool b) {
  DockNormal->SetActive(b);
  DockBroken->SetActive(!b);
}

}  // namespace dw::game
