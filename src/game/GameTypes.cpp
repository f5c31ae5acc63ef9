/*
 * Hands the engine to each subsystem's registration function in turn. The full game wraps the
 * subsystem list with the core types before it and the bench types after it, while a host can call
 * the list alone.
 */
#include "game/GameTypes.h"

#include "game/bench/BenchPeerTypes.h"

#include "core/CoreTypes.h"
#include "harvest/HarvestTypes.h"
#include "level/LevelTypes.h"
#include "monetization/MonetizationTypes.h"
#include "persistence/PersistenceTypes.h"
#include "platform/Engine.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "production/ProductionTypes.h"
#include "stock/StockTypes.h"

namespace dw::game {

void RegisterGame(dw::Engine& engine) {
  RegisterCoreTypes(engine);
  // Hosts without the core share this list, so a new subsystem belongs in there.
  RegisterSubsystemTypes(engine);
  RegisterBenchPeerTypes(engine);
}

void RegisterSubsystemTypes(dw::Engine& engine) {
  RegisterPersistenceTypes(engine);
  RegisterStockTypes(engine);
  RegisterProductionTypes(engine);
  RegisterHarvestTypes(engine);
  RegisterLevelTypes(engine);
  RegisterPlayerTypes(engine);
  RegisterPresentationTypes(engine);
  RegisterMonetizationTypes(engine);
}

}  // namespace dw::game
