#pragma once
#include "platform/object/Asset.h"
#include "platform/object/Describe.h"
#include "stock/StockType.h"

namespace dw::game {

/// Respawn delays of the resource nodes, by kind.
class SeedConfiguration : public dw::Asset {
 public:
  /// Seconds before a drained tree comes back.
  float WoodRespawnTime = 5.0f;
  /// Seconds before a drained rock comes back.
  float RockRespawnTime = 5.0f;

  static void Describe(dw::TypeBuilder<SeedConfiguration>& type);

  /// The respawn delay in seconds for a node kind (5 with an error line for other kinds).
  float GetSpawnTime(StockType stockType) const;
};

}  // namespace dw::game
