#include "persistence/PersistenceTypes.h"

#include "persistence/DataService.h"
#include "platform/Engine.h"

void RegisterPersistenceTypes(dw::Engine& engine) {
  engine.GetRegistry().AddComponent<DataService>("DataService");
}
