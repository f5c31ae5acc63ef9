/*
 * Registers the production components and the converter configuration asset with the engine's
 * registry, pairing each class with a text name that must stay unique and in step with the data
 * that refers to it.
 */
#include "production/ProductionTypes.h"

#include "platform/Engine.h"
#include "production/Converter.h"
#include "production/ConverterAnim.h"
#include "production/ConverterConfiguration.h"
#include "production/Demand.h"
#include "production/StandArea.h"

namespace dw::game {

void RegisterProductionTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<Converter>("Converter");
  registry.AddComponent<ConverterAnim>("ConverterAnim");
  registry.AddComponent<Demand>("Demand");
  registry.AddComponent<StandArea>("StandArea");
  registry.AddAsset<ConverterConfiguration>("ConverterConfiguration");
}

}  // namespace dw::game
