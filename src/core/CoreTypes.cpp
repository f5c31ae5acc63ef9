#include "core/CoreTypes.h"

#include "platform/Engine.h"

void RegisterCoreTypes(dw::Engine& engine) {
  (void)engine;
}
