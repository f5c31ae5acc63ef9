#include "production/ProductionTypes.h"

#include "platform/Engine.h"

void RegisterProductionTypes(dw::Engine& engine) {
  (void)engine;
}
