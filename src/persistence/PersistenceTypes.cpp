/*
 * Registers the player's progress component with the given engine's registry under the string
 * "DataService".
 */
#include "persistence/PersistenceTypes.h"

#include "persistence/DataService.h"
#include "platform/Engine.h"

namespace dw::game {

void RegisterPersistenceTypes(dw::Engine& engine) {
  engine.GetRegistry().AddComponent<DataService>("DataService");
}

}  // namespace dw::game
