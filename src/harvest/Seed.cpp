/*
 * Keeps a resource node's hit points and what follows from them. Mine takes a point, redraws the
 * parts and hands an item to the backpack; the hit that reaches zero also calls Drained, which
 * takes away the tag and the collider and schedules ReSpawn to bring both back.
 */
#include "harvest/Seed.h"

#include "core/HCService.h"
#include "harvest/SeedConfiguration.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "presentation/SoundService.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void Seed::Describe(TypeBuilder<Seed>& type) {
  type.Field("stockSourceType", &Seed::stockSourceType)
      .Field("spawnTime", &Seed::spawnTime)
      .Field("health", &Seed::health)
      .Field("maxHealth", &Seed::maxHealth)
      .Field("hitFX", &Seed::hitFX)
      .Field("childList", &Seed::childList)
      .Field("collider", &Seed::collider)
      .Method("ReSpawn", &Seed::ReSpawn)
      .Check([](const Seed& seed, LoadContext& context) {
        // The view divides by the full health
        if (seed.maxHealth < 1) context.FailAt("maxHealth", "must be at least 1");
        if (seed.health < 0) context.FailAt("health", "must not be negative");
      });
}

void Seed::OnStart() {
  // Items appear above where the node stands now; the point does not follow it later
  outputSpawnPoint = GetTransform().Position() + Vec3(0.0f, 1.4f, 0.0f);
  animator = Owner().GetComponent<Animator>();
}

bool Seed::Mine(bool soundPlay) {
  if (hitFX) hitFX->Play();
  // A drained node still plays the effect above but yields nothing. The last point does count:
  // going from 1 to 0 drains the node, yields its item and returns true.
  if (health <= 0) return false;
  --health;
  if (health == 0) Drained();
  RefreshView();
  HCService::instance->mechanicManager->GetStockToBackPack(stockSourceType, outputSpawnPoint);
  if (soundPlay) PlaySound();
  animator->SetTrigger("hit");
  return true;
}

void Seed::ReSpawn() {
  health = maxHealth;
  Owner().SetTag("Seed");
  RefreshView();
  animator->SetTrigger("newBorn");
  collider->SetEnabled(true);
}

void Seed::PlaySound() {
  int index = -1;
  if (stockSourceType == StockType::Wood) index = GetEngine().GetRandom().RangeInclusive(9, 11);
  if (stockSourceType == StockType::Rock) index = GetEngine().GetRandom().RangeInclusive(12, 14);
  // Kinds other than wood and rock have no sound range and stay silent.
  if (index < 0) return;
  HCService::instance->soundService->PlaySoundAt(index, 1.0f, GetTransform().Position());
}

void Seed::RefreshView() {
  const size_t count = childList.size();
  if (count == 0) return;
  // The casts keep the fraction that integer division would drop: health 2 of 5 with 3 parts gives
  // 1.2, so parts 0 and 1 show. At zero health none do.
  const float shown = (static_cast<float>(health) / static_cast<float>(maxHealth)) * static_cast<float>(count);
  for (size_t i = 0; i < count; ++i) {
    childList[i]->SetActive(shown > static_cast<float>(i));
  }
}

void Seed::Drained() {
  // The method is looked up by this string, so it must match the name registered in Describe.
  Invoke("ReSpawn", HCService::Seeds().GetSpawnTime(stockSourceType));
  Owner().SetTag("Untagged");
  collider->SetEnabled(false);
}

}  // namespace dw::game
