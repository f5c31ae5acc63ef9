/*
 * Turns the stored level number into a level scene, loads it beside Splash and starts play in it.
 * LoadAllScenes asks for the old level to be unloaded and starts the loading routine, which waits
 * for the load and then starts SetActive to make the scene active and prepare the mechanics and
 * the label. The hub's data service must already hold the stored level when this begins.
 */
#include "core/SceneService.h"

#include <algorithm>
#include <string>

#include "core/HCService.h"
#include "game/bench/BenchPeerTypes.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/services/PublisherKit.h"
#include "platform/object/Registry.h"
#include "presentation/UIService.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void SceneService::Describe(dw::TypeBuilder<SceneService>& type) { (void)type; }

void SceneService::OnCreate() {
  // Every scene of the build but the splash is a level, except the benchmark scene, which is no island
  const auto& build = GetEngine().Scenes().BuildList();
  const auto bench = std::count(build.begin(), build.end(), std::string(kBenchPeerScene));
  // With five scenes in the build, one of them the benchmark, this gives 5 - 1 - 1 = 3 levels.
  sceneNumber = GetEngine().Scenes().SceneCountInBuild() - 1 - static_cast<int32_t>(bench);
}

// Wraps a level into 0 to sceneCount - 1; sceneCount must be above zero, which LoadAllScenes
// checks first. With three scenes, level 7 gives 1 and level -1 gives (-1 + 3) % 3 = 2.
int32_t SceneService::SceneIndex(int32_t level, int32_t sceneCount) {
  if (level < sceneCount) {
    // A negative level can only come from a damaged store; it still picks a real scene
    if (level < 0) return ((level % sceneCount) + sceneCount) % sceneCount;
    return level;
  }
  return level % sceneCount;
}

void SceneService::LoadAllScenes() {
  dw::Log::Info("load all scenes working");
  UnloadExceptSplash();
  if (sceneNumber <= 0) {
    dw::Log::Error("No level scene to load: scenes/build.json lists only \"Splash\"; add \"Level 0\" after it");
    return;
  }
  const int32_t index = SceneIndex(HCService::instance->dataService->currentLevel, sceneNumber);
  levelSceneName = "Level " + std::to_string(index);
  StartRoutine(LoadYourAsyncScene(levelSceneName), "LoadYourAsyncScene");
}

void SceneService::UnloadExceptSplash() {
  dw::SceneManager& scenes = GetEngine().Scenes();
  for (const auto& scene : scenes.LoadedScenes()) {
    if (scene->Name() == "Splash") continue;
    dw::Log::Info(scene->Name() + "KAPATILDI");
    scenes.UnloadSceneAsync(scene->Name());
    // At most one scene is unloaded per call.
    return;
  }
}

// The name is taken by value so the routine has its own copy across the frames it waits.
dw::Routine SceneService::LoadYourAsyncScene(std::string sceneName) {
  dw::SceneManager& scenes = GetEngine().Scenes();
  const auto operation = scenes.LoadSceneAsync(sceneName, dw::LoadMode::Additive);
  while (!operation->IsDone()) co_await dw::WaitFrame{};

  const auto loaded = scenes.LoadedScenes();
  // Falls back to the first loaded scene when none has the requested name.
  std::shared_ptr<dw::Scene> scene = loaded.empty() ? nullptr : loaded.front();
  for (const auto& candidate : loaded) {
    if (candidate->Name() == sceneName) {
      scene = candidate;
      break;
    }
  }
  if (scene) StartRoutine(SetActive(scene), "SetActive");
  dw::Log::Info("Scenes loaded");
}

dw::Routine SceneService::SetActive(std::shared_ptr<dw::Scene> scene) {
  co_await dw::WaitFrame{};
  // The routine's own parameter keeps the scene alive; the condition only looks at it
  const dw::Scene* target = scene.get();
  co_await dw::WaitUntil([target] { return target->IsLoaded(); });
  dw::Publisher(GetEngine()).OnGameStarted(HCService::instance->dataService->currentLevel);
  GetEngine().Scenes().SetActiveScene(scene);
  HCService::instance->mechanicManager->PrepareMechanics();
  HCService::instance->uiService->ShowLabel();
}

}  // namespace dw::game
