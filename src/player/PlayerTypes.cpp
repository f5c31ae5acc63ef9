#include "player/PlayerTypes.h"

#include "platform/Engine.h"

void RegisterPlayerTypes(dw::Engine& engine) {
  (void)engine;
}
