/*
 * Adds the level components to the engine's registry, each under a string equal to its class name;
 * renaming a class does not change the string it is registered under.
 */
#include "level/LevelTypes.h"

#include "level/Dock.h"
#include "level/LevelManager.h"
#include "level/OptionalLock.h"
#include "level/ScienceLock.h"
#include "level/ShoreGate.h"
#include "platform/Engine.h"

namespace dw::game {

void RegisterLevelTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<LevelManager>("LevelManager");
  registry.AddComponent<Dock>("Dock");
  registry.AddComponent<OptionalLock>("OptionalLock");
  registry.AddComponent<ScienceLock>("ScienceLock");
  registry.AddComponent<ShoreGate>("ShoreGate");
}

}  // namespace dw::game
