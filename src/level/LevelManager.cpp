#include "level/LevelManager.h"

#include <string>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "core/TrackService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/services/PublisherKit.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "presentation/UIService.h"
#include "production/Converter.h"

namespace dw::game {

namespace {

/// The chain element on `object`; an object without one is reported and left as an empty entry.
dw::Ref<LevelChain> ChainOf(const dw::Ref<dw::SceneObject>& object, const char* list, size_t index) {
  const std::string where = "LevelManager: " + std::string(list) + "[" + std::to_string(index) + "]";
  if (!object) {
    dw::Log::Error(where + " names no object; it is skipped");
    return {};
  }
  LevelChain* chain = object->GetComponent<LevelChain>();
  if (chain == nullptr) {
    dw::Log::Error(where + " '" + object->Path() +
                   "' has no chain element (Dock, OptionalLock, Converter or ScienceLock); it is skipped");
  }
  return dw::Ref<LevelChain>(chain);
}

}  // namespace

void LevelManager::Describe(dw::TypeBuilder<LevelManager>& type) {
  type.Field("levelChainObjects", &LevelManager::levelChainObjects)
      .Field("optionalLockObjects", &LevelManager::optionalLockObjects)
      .Method("PrepareLevel", &LevelManager::PrepareLevel)
      .Method("ChainContinue", &LevelManager::ChainContinue)
      .Method("LevelFinished", &LevelManager::LevelFinished)
      .Method("RefreshConverters", &LevelManager::RefreshConverters);
}

void LevelManager::OnFrame(float deltaTime) {
  (void)deltaTime;
  // A player's keyboard must not skip the island: the keys are for the editor and --test-keys runs
  if (!GetEngine().GetDevice().TestKeys()) return;
  const dw::Input& input = GetEngine().GetInput();
  if (input.KeyDown(dw::Key::Z)) {
    const int current = HCService::Data().levelProgress;
    if (current >= 0 && static_cast<size_t>(current) < levelChains.size() && levelChains[static_cast<size_t>(current)]) {
      levelChains[static_cast<size_t>(current)]->ChainCompleted();
    }
  }
  if (input.KeyDown(dw::Key::X)) LevelFinished();
  if (input.KeyDown(dw::Key::R)) HCService::instance->sceneService->LoadAllScenes();
}

void LevelManager::PrepareLevel() {
  DataService& data = HCService::Data();
  if (data.levelProgress < 0) {
    dw::Log::Error("LevelManager: the stored levelProgress " + std::to_string(data.levelProgress) +
                   " is below 0; the level starts from its first element");
    data.levelProgress = 0;
  }
  FindChains();

  const size_t count = levelChains.size();
  const size_t current = static_cast<size_t>(data.levelProgress);
  // The chain was finished before the app closed, or the island has fewer elements than when it was saved:
  // the island is over. It stands done, as the player left it, while the black screen runs; nothing on it
  // stays open, so nothing done there in the last moments counts towards the next island
  if (current >= count) {
    if (current > count) {
      dw::Log::Info("LevelManager: the stored levelProgress " + std::to_string(current) + " is past the " +
                    std::to_string(count) + " elements of this island; it counts as finished");
    }
    RestoreFinishedIsland();
    LevelFinished();
    HCService::instance->trackService->Fire("SplashOff");
    return;
  }

  for (size_t i = current + 1; i < count; ++i) {
    if (levelChains[i]) levelChains[i]->LockChain();
  }
  for (size_t i = 0; i < current; ++i) {
    if (levelChains[i]) levelChains[i]->LoadCompletedChain();
  }
  if (levelChains[current]) levelChains[current]->ChainAvailable();

  // Optional locks are open from the start, whatever the main chain's position; a flag the stored list
  // does not hold counts as not completed
  for (size_t k = 0; k < optionalLocks.size(); ++k) {
    if (!optionalLocks[k]) continue;
    if (OptionalLockCompleted(k)) {
      optionalLocks[k]->LoadCompletedChain();
    } else {
      optionalLocks[k]->ChainAvailable();
    }
  }

  HCService::instance->trackService->Fire("SplashOff");
}

void LevelManager::FindChains() {
  converterList.clear();
  levelChains.clear();
  optionalLocks.clear();
  for (Converter* converter : GetEngine().FindObjectsOfType<Converter>()) converterList.emplace_back(converter);
  for (size_t i = 0; i < levelChainObjects.size(); ++i) {
    levelChains.push_back(ChainOf(levelChainObjects[i], "levelChainObjects", i));
  }
  for (size_t i = 0; i < optionalLockObjects.size(); ++i) {
    optionalLocks.push_back(ChainOf(optionalLockObjects[i], "optionalLockObjects", i));
  }
}

void LevelManager::RestoreFinishedIsland() {
  for (const dw::Ref<LevelChain>& chain : levelChains) {
    if (chain) chain->LoadCompletedChain();
  }
  // An optional lock still open would record its flag in the next island's list
  for (size_t k = 0; k < optionalLocks.size(); ++k) {
    if (!optionalLocks[k]) continue;
    if (OptionalLockCompleted(k)) {
      optionalLocks[k]->LoadCompletedChain();
    } else {
      optionalLocks[k]->LockChain();
    }
  }
}

bool LevelManager::OptionalLockCompleted(size_t k) const {
  const std::vector<bool>& flags = HCService::Data().unlockList;
  return k < flags.size() && flags[k];
}

void LevelManager::ChainContinue() {
  DataService& data = HCService::Data();
  data.levelProgress += 1;
  // A step the player earned is kept before anything else happens: a reload, a closed tab or a killed
  // process right after it must not take it back
  data.SaveData();
  if (data.levelProgress < 0 || static_cast<size_t>(data.levelProgress) >= levelChains.size()) {
    HCService::instance->trackService->Fire("insAdEnd");
    return;
  }
  // The ad service reads the new position to point the camera at the next element
  HCService::instance->trackService->Fire("insAd");
  const int next = data.levelProgress;
  if (next >= 0 && static_cast<size_t>(next) < levelChains.size() && levelChains[static_cast<size_t>(next)]) {
    levelChains[static_cast<size_t>(next)]->ChainAvailable();
  }
}

void LevelManager::OptionaObjectCompleted(LevelChain& levelChain) {
  for (size_t k = 0; k < optionalLocks.size(); ++k) {
    if (optionalLocks[k].Get() != &levelChain) continue;
    std::vector<bool>& flags = HCService::Data().unlockList;
    // A stored list shorter than the level's locks grows, so the completed lock is still remembered
    if (flags.size() <= k) flags.resize(k + 1, false);
    flags[k] = true;
    HCService::Data().SaveData();
    return;
  }
}

void LevelManager::LevelFinished() {
  DataService& data = HCService::Data();
  data.ClearLevelCache();
  HCService::instance->uiService->BlackScreenPlay();
  // The count of finished levels stops at the ceiling rather than wrapping around
  if (data.currentLevel < DataService::kLevelCeiling) data.currentLevel += 1;
  data.SaveData();
  StartRoutine(LevelFinishRoutine(), "LevelFinishRoutine");
}

void LevelManager::RefreshConverters() {
  for (const dw::Ref<Converter>& converter : converterList) {
    if (converter) converter->RefreshStatus();
  }
}

dw::Routine LevelManager::LevelFinishRoutine() {
  co_await dw::WaitSeconds{kNextLevelDelay};
  dw::Publisher(GetEngine()).OnGameFinished(true, 0);
  HCService::instance->sceneService->LoadAllScenes();
}

}  // namespace dw::game
