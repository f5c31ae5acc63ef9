/*
 * Makes the harvest types known to the engine's registry by name: the node, hand and swing driver
 * as components, the respawn settings as an asset.
 */
#include "harvest/HarvestTypes.h"

#include "harvest/Hand.h"
#include "harvest/MineSlasher.h"
#include "harvest/Seed.h"
#include "harvest/SeedConfiguration.h"
#include "platform/Engine.h"

namespace dw::game {

void RegisterHarvestTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<Seed>("Seed");
  registry.AddAsset<SeedConfiguration>("SeedConfiguration");
  registry.AddComponent<Hand>("Hand");
  registry.AddComponent<MineSlasher>("MineSlasher");
}

}  // namespace dw::game
