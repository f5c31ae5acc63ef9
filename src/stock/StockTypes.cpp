/*
 * Enters the stock components and the two configuration assets in the engine's registry, each
 * under a string equal to its class name; scene data refers to component types by such strings, so
 * a string changed here no longer matches data that uses the old one.
 */
#include "stock/StockTypes.h"

#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "stock/Backpack.h"
#include "stock/BackpackAnimator.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "stock/Stock.h"
#include "stock/StockConfigurations.h"
#include "stock/StockHolder.h"
#include "stock/Stockpile.h"

namespace dw::game {

void RegisterStockTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<Stock>("Stock");
  registry.AddComponent<MechanicManager>("MechanicManager");
  registry.AddComponent<Backpack>("Backpack");
  registry.AddComponent<BackpackAnimator>("BackpackAnimator");
  registry.AddComponent<Stockpile>("Stockpile");
  registry.AddComponent<StockHolder>("StockHolder");
  registry.AddAsset<StockConfigurations>("StockConfigurations");
  registry.AddAsset<PlayerConfiguration>("PlayerConfiguration");
}

}  // namespace dw::game
