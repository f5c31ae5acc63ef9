#pragma once
#include <cstdint>

#include "level/LevelChain.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class ParticleEffect;
class SceneObject;
}  // namespace dw

namespace dw::game {

class Demand;

/// A broken dock repaired by delivering items; a main-chain element that swaps in the repaired model.
class Dock : public dw::Component, public LevelChain {
 public:
  /// Kind of item the repair needs.
  StockType stock_type = StockType::Wood;
  /// How many items the repair needs.
  int32_t requirement_count = 0;
  /// The ordinary demand that collects them.
  dw::Ref<Demand> demand;
  /// The broken model.
  dw::Ref<dw::SceneObject> DockBroken;
  /// The repaired model.
  dw::Ref<dw::SceneObject> DockNormal;
  /// Played on completion; may be absent.
  dw::Ref<dw::ParticleEffect> buildFX;

  /// Fields a level scene sets, named as above.
  static void Describe(dw::TypeBuilder<Dock>& type);

  /// Wires the demand: its finish action completes this dock, its requirement is this dock's.
  void OnStart() override;

  void ChainAvailable() override;
  void ChainCompleted() override;
  void LoadCompletedChain() override;
  void LockChain() override;

  /// Shows the repaired model (true) or the broken one (false).
  void SetStatus(bool b);
};

}  // namespace dw::game
