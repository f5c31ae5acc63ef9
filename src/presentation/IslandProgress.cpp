/*
 * Each frame this turns the level manager's chain and the stored progress into a done/total pair
 * and shows it as a bar and a count. OnFrame finds the manager through the service hub, takes a
 * baseline when the manager changes, and then lets Watch compare the stored values with that
 * baseline. Watch plays the cheers and sets the pair that the rest of OnFrame draws.
 */
#include "presentation/IslandProgress.h"

#include <algorithm>
#include <string>

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/StandCheer.h"
#include "presentation/UIService.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void IslandProgress::Describe(dw::TypeBuilder<IslandProgress>& type) {
  type.Field("bar", &IslandProgress::bar)
      .Field("fill", &IslandProgress::fill)
      .Field("count", &IslandProgress::count)
      .Field("cheer", &IslandProgress::cheer);
}

void IslandProgress::OnStart() {
  if (bar) bar->SetActive(false);
}

bool IslandProgress::Showing() const { return bar && bar->ActiveSelf(); }

// Takes the first Demand below the element that is not a deposit and has a stand area. The `true`
// argument presumably matters for inactive children, so keep it when changing the search.
dw::Vec3 IslandProgress::StandOf(const dw::SceneObject& element) {
  for (const Demand* demand : element.GetComponentsInChildren<Demand>(true)) {
    if (!demand->isDepositDemand && demand->standArea) return demand->standArea->GetTransform().Position();
  }
  return element.transform.Position();
}

// Needs the baseline that OnFrame sets for a new manager. With a chain of 6 and a baseline of 2, a
// stored progress of 3 cheers chain[2] and gives 3/6. If the level differs from startLevel_, the
// result is 6/6 whatever the stored progress says.
void IslandProgress::Watch(const LevelManager& manager, int progress, int level) {
  const auto& chain = manager.levelChainObjects;
  const int length = static_cast<int>(chain.size());
  // The last step finishes the island at once: the stored position is cleared before a frame sees it
  const int reached = level != startLevel_ ? length : std::clamp(progress, 0, length);
  if (reached > lastProgress_ && cheer) {
    const dw::SceneObject* element = chain[static_cast<size_t>(reached - 1)].Get();
    if (element != nullptr) cheer->Cheer(StandOf(*element));
  }
  // The maximum keeps the count from falling when the stored progress is reset while this manager
  // is still in play.
  lastProgress_ = std::max(lastProgress_, reached);
  const auto& locks = manager.optionalLockObjects;
  opened_.resize(locks.size(), false);
  const auto& flags = HCService::instance->dataService->unlockList;
  // Both sizes bound the loop because the stored flag list may be shorter or longer than the list
  // of locks.
  for (size_t k = 0; k < locks.size() && k < flags.size(); ++k) {
    // Flags are cleared with the island's end; what was opened stays opened for this island
    if (!flags[k] || opened_[k]) continue;
    opened_[k] = true;
    if (cheer && locks[k]) cheer->Cheer(StandOf(*locks[k]));
  }
  done_ = lastProgress_;
  total_ = length;
}

void IslandProgress::OnFrame(float deltaTime) {
  (void)deltaTime;
  const HCService* hub = HCService::instance.Get();
  const MechanicManager* mechanics = hub != nullptr ? hub->mechanicManager.Get() : nullptr;
  LevelManager* manager = mechanics != nullptr ? mechanics->levelManager.Get() : nullptr;
  if (manager == nullptr || hub->dataService == nullptr) {
    // Dropping the manager makes the next one found count as new, so its baseline is taken afresh.
    manager_ = dw::Ref<LevelManager>();
    total_ = done_ = 0;
  } else {
    const int progress = hub->dataService->levelProgress;
    const int level = hub->dataService->currentLevel;
    // A new island starts from what the store restored, without cheering the restored steps
    if (manager_.Get() != manager) {
      manager_ = dw::Ref<LevelManager>(manager);
      startLevel_ = level;
      lastProgress_ = std::clamp(progress, 0, static_cast<int>(manager->levelChainObjects.size()));
      opened_.assign(manager->optionalLockObjects.size(), false);
      const auto& flags = hub->dataService->unlockList;
      for (size_t k = 0; k < opened_.size() && k < flags.size(); ++k) opened_[k] = flags[k];
    }
    Watch(*manager, progress, level);
  }
  const UIService* ui = hub != nullptr ? hub->uiService.Get() : nullptr;
  const bool splash = ui != nullptr && ui->splashImage && ui->splashImage->ActiveInHierarchy();
  // Requiring a total above zero also protects the division below, so an empty chain shows no bar.
  const bool show = total_ > 0 && !splash;
  if (bar && bar->ActiveSelf() != show) bar->SetActive(show);
  if (!show) return;
  if (fill) fill->SetFillAmount(static_cast<float>(done_) / static_cast<float>(total_));
  const std::string text = std::to_string(done_) + "/" + std::to_string(total_);
  // The text is set only when it differs, so an unchanged count is not written again each frame.
  if (count && count->Text() != text) count->SetText(text);
}

}  // namespace dw::game
