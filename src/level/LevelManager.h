#pragma once
#include <cstddef>
#include <vector>

#include "level/LevelChain.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

class Converter;

/// The chain of one island: restores it from the stored progress, advances it, records optional locks
/// and moves on to the next island when the last element is done.
class LevelManager : public dw::Component {
 public:
  /// Seconds between finishing a level and loading the next level scene.
  static constexpr float kNextLevelDelay = 1.9f;

  /// The main chain, first element first; each object carries one `LevelChain` component.
  std::vector<dw::Ref<dw::SceneObject>> levelChainObjects;
  /// The optional locks; a lock's position here is its index in the stored unlock list.
  std::vector<dw::Ref<dw::SceneObject>> optionalLockObjects;
  /// The chain elements found on `levelChainObjects`, same order; rebuilt by `PrepareLevel`.
  std::vector<dw::Ref<LevelChain>> levelChains;
  /// The chain elements found on `optionalLockObjects`, same order; rebuilt by `PrepareLevel`.
  std::vector<dw::Ref<LevelChain>> optionalLocks;
  /// Every active converter of the loaded scenes; rebuilt by `PrepareLevel`.
  std::vector<dw::Ref<Converter>> converterList;

  /// Fields a level scene sets: "levelChainObjects", "optionalLockObjects".
  static void Describe(dw::TypeBuilder<LevelManager>& type);

  /// Test keys (inside the editor or with --test-keys only): Z completes the current element, X finishes
  /// the level, R reloads the level scene.
  void OnFrame(float deltaTime) override;

  /// Restores the chain of a freshly loaded level scene from the stored progress, then fires "SplashOff".
  void PrepareLevel();
  /// Advances the main chain by one element; fires "insAd", or "insAdEnd" after the last element.
  void ChainContinue();
  /// Records an optional lock as completed in the unlock list.
  void OptionaObjectCompleted(LevelChain& levelChain);
  /// Ends the level: clears the level progress, plays the black screen and loads the next island 1.9 s later.
  void LevelFinished();
  /// Lets every converter of the level re-read its levels.
  void RefreshConverters();

 private:
  /// Rebuilds `converterList`, `levelChains` and `optionalLocks` from the loaded scenes and the configured objects.
  void FindChains();
  /// Shows a restored island whose chain is already done: every element done, optional locks as stored,
  /// none of them open.
  void RestoreFinishedIsland();
  /// Whether the stored unlock list marks optional lock `k` as completed.
  bool OptionalLockCompleted(size_t k) const;
  /// Waits, reports the finished game and loads the level scene of the new level.
  dw::Routine LevelFinishRoutine();
};

}  // namespace dw::game
