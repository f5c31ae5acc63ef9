#include "persistence/PersistenceTypes.h"

#include "platform/Engine.h"

void RegisterPersistenceTypes(dw::Engine& engine) {
  (void)engine;
}
