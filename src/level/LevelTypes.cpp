#include "level/LevelTypes.h"

#include "platform/Engine.h"

void RegisterLevelTypes(dw::Engine& engine) {
  (void)engine;
}
