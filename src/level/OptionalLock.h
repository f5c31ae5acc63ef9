#pragma once
#include <cstdint>
#include <vector>

#include "level/LevelChain.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

class Demand;

/// Objects (a bridge, a new area) that appear once items are delivered; either a main-chain element
/// (`isNecessary`) or one of the island's optional locks, remembered in the unlock list.
class OptionalLock : public dw::Component, public LevelChain {
 public:
  /// Kind of item required.
  StockType stockType = StockType::Wood;
  /// How many items.
  int32_t stockCount = 0;
  /// True for an element of the main chain, false for an optional lock.
  bool isNecessary = false;
  /// The ordinary demand that collects the items.
  dw::Ref<Demand> demand;
  /// Shown when the lock is completed, hidden otherwise.
  std::vector<dw::Ref<dw::SceneObject>> objectsToUnlock;

  /// Fields a level scene sets, named as above.
  static void Describe(dw::TypeBuilder<OptionalLock>& type);

  /// Wires the demand: this lock's requirement, and its finish action completes this lock.
  void OnStart() override;

  void ChainAvailable() override;
  void ChainCompleted() override;
  void LoadCompletedChain() override;
  void LockChain() override;

  /// Shows or hides every object of `objectsToUnlock`, in order.
  void SetActiveAll(bool b);
};

}  // namespace dw::game
