#include "production/ProductionTypes.h"

#include "platform/Engine.h"
#include "production/ConverterConfiguration.h"
#include "production/Demand.h"
#include "production/StandArea.h"

void RegisterProductionTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<Demand>("Demand");
  registry.AddComponent<StandArea>("StandArea");
  registry.AddAsset<ConverterConfiguration>("ConverterConfiguration");
}
