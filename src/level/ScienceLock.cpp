/*
 * Runs an upgrade station in the level's chain: its demand opens when the station's turn comes,
 * and filling it raises one level in the stored progress. `OnStart` gives the demand its
 * requirement and a finish action, which leads to `ChainCompleted`. That applies the upgrade and
 * passes the turn on through the level manager. Restoring or locking the station only hides the
 * pop-up and closes the demand.
 */
#include "level/ScienceLock.h"

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "presentation/SoundService.h"
#include "production/ConverterConfiguration.h"
#include "production/Demand.h"
#include "stock/MechanicManager.h"

namespace dw::game {

// The quoted names are the keys that scene data uses, so renaming one breaks scenes that set it.
void ScienceLock::Describe(dw::TypeBuilder<ScienceLock>& type) {
  type.Field("stockType", &ScienceLock::stockType)
      .Field("stockCount", &ScienceLock::stockCount)
      .Field("upgrade", &ScienceLock::upgrade)
      .Field("demand", &ScienceLock::demand)
      .Field("popUp", &ScienceLock::popUp)
      .Field("icon", &ScienceLock::icon)
      .Field("doneFX", &ScienceLock::doneFX)
      .Method("ChainAvailable", &ScienceLock::ChainAvailable)
      .Method("ChainCompleted", &ScienceLock::ChainCompleted)
      .Method("LoadCompletedChain", &ScienceLock::LoadCompletedChain)
      .Method("LockChain", &ScienceLock::LockChain)
      .Method("DoUpgrade", &ScienceLock::DoUpgrade);
}

void ScienceLock::OnStart() {
  // Without a configuration or an icon only the picture is skipped; the demand below is still
  // wired.
  const ConverterConfiguration* configuration = HCService::instance->converterConfiguration.get();
  if (icon && configuration != nullptr) {
    const ConverterConfiguration& config = *configuration;
    const DataService& data = *HCService::instance->dataService;
    switch (upgrade) {
      case UpgradeType::WoodConverter: icon->SetSprite(config.WoodScienceImage); break;
      case UpgradeType::StoneConverter: icon->SetSprite(config.StoneScienceImage); break;
      case UpgradeType::Backpack: icon->SetSprite(config.BackpackScienceImage); break;
      case UpgradeType::Axe:
        icon->SetSprite(config.AxeScienceImage);
        // The tint is taken one above the stored level: a stored 2 gives `GetColor(3)`. It is set
        // once here and does not follow later upgrades.
        icon->SetColor(config.GetColor(data.AxeToolsLevel + 1));
        break;
      case UpgradeType::Pickaxe:
        icon->SetSprite(config.PickaxeScienceImage);
        icon->SetColor(config.GetColor(data.PickaxeToolsLevel + 1));
        break;
    }
  }
  demand->SetRequirement(stockType, stockCount);
  demand->SetEventOnFinish([self = dw::Ref<ScienceLock>(this)] { self->ChainCompleted(); });
}

void ScienceLock::ChainAvailable() {
  if (popUp) popUp->SetActive(true);
  demand->SetOnline(true);
}

void ScienceLock::ChainCompleted() {
  if (popUp) popUp->SetActive(false);
  // The level is raised before `ChainContinue`, so whatever the next element reads from the
  // progress store already includes it.
  DoUpgrade();
  demand->SetOnline(false);
  HCService::instance->mechanicManager->levelManager->ChainContinue();
}

// Leaves out `DoUpgrade`, because running it on a restore would raise the stored level again on
// each load.
void ScienceLock::LoadCompletedChain() {
  if (popUp) popUp->SetActive(false);
  demand->SetOnline(false);
}

void ScienceLock::LockChain() {
  if (popUp) popUp->SetActive(false);
  demand->SetOnline(false);
}

void ScienceLock::DoUpgrade() {
  if (doneFX) doneFX->Play();
  HCService::instance->soundService->PlaySoundAt(5, 1.0f, GetTransform().Position());
  DataService& data = *HCService::instance->dataService;
  // `stockType` is only the price; `upgrade` alone picks the level raised, and `StoneConverter`
  // maps to `StockType::Rock`.
  switch (upgrade) {
    case UpgradeType::WoodConverter:
      // Reads the stored maximum and writes it back one higher, so 2 becomes 3; no upper limit is
      // applied here.
      data.SetMaxConverterLevel(StockType::Wood, data.GetMaxConverterLevel(StockType::Wood) + 1);
      break;
    case UpgradeType::StoneConverter:
      data.SetMaxConverterLevel(StockType::Rock, data.GetMaxConverterLevel(StockType::Rock) + 1);
      break;
    case UpgradeType::Backpack: data.IncreaseBackpackLevel(); break;
    case UpgradeType::Axe: data.IncreaseAxeLevel(); break;
    case UpgradeType::Pickaxe: data.IncreasePickaxeLevel(); break;
  }
}

}  // namespace dw::game
