/*
 * Stores the respawn delays for trees and rocks, reports negative values when the asset's fields
 * are checked, and picks the delay by stock type.
 */
#include "harvest/SeedConfiguration.h"

#include "platform/base/Log.h"
#include "platform/object/Registry.h"

namespace dw::game {

void SeedConfiguration::Describe(TypeBuilder<SeedConfiguration>& type) {
  type.Field("WoodRespawnTime", &SeedConfiguration::WoodRespawnTime)
      .Field("RockRespawnTime", &SeedConfiguration::RockRespawnTime)
      .Check([](const SeedConfiguration& config, LoadContext& context) {
        // Zero passes; only values below it are reported.
        if (config.WoodRespawnTime < 0.0f) context.FailAt("WoodRespawnTime", "must not be negative (seconds)");
        if (config.RockRespawnTime < 0.0f) context.FailAt("RockRespawnTime", "must not be negative (seconds)");
      });
}

float SeedConfiguration::GetSpawnTime(StockType stockType) const {
  if (stockType == StockType::Rock) return RockRespawnTime;
  if (stockType == StockType::Wood) return WoodRespawnTime;
  // Reached only by kinds other than rock and wood, which still get a usable delay.
  Log::Info("Error Unknown Type Of Stock");
  return 5.0f;
}

}  // namespace dw::game
