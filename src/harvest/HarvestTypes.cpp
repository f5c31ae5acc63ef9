#include "harvest/HarvestTypes.h"

#include "platform/Engine.h"

void RegisterHarvestTypes(dw::Engine& engine) {
  (void)engine;
}
