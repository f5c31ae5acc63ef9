#include "game/GameTypes.h"

#include "platform/Engine.h"

void RegisterGame(dw::Engine& engine) {
  (void)engine;
}
