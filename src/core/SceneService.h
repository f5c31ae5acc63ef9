#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Routine.h"
#include "platform/object/Scene.h"

namespace dw::game {

/// Loads the level scene of the stored level beside the splash scene and hands it over.
class SceneService : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<SceneService>& type);

  /// Name of the level scene most recently requested.
  std::string levelSceneName;
  /// Number of level scenes: the build list without the splash scene.
  int32_t sceneNumber = 0;

  void OnCreate() override;

  /// Unloads the current level scene and loads the one for the stored level.
  void LoadAllScenes();
  /// The activation routine of a freshly loaded level scene.
  dw::Routine SetActive(std::shared_ptr<dw::Scene> scene);
  /// Unloads the first loaded scene that is not the splash scene.
  void UnloadExceptSplash();
  /// Loads `sceneName` additively and starts its activation.
  dw::Routine LoadYourAsyncScene(std::string sceneName);
  /// Does nothing; a hook for UI controls.
  void StartLevel() {}
  /// Does nothing; a hook for animation events.
  void LevelLoaded() {}

  /// Index of the level scene for a stored level with `sceneCount` level scenes.
  static int32_t SceneIndex(int32_t level, int32_t sceneCount);
};

}  // namespace dw::game
