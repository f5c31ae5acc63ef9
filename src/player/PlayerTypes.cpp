/*
 * Makes the player folder's components known to the engine's registry, each under the name given
 * as its string.
 */
#include "player/PlayerTypes.h"

#include "platform/Engine.h"
#include "player/Movement.h"
#include "player/SkinChanger.h"

namespace dw::game {

void RegisterPlayerTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<Movement>("Movement");
  registry.AddComponent<SkinChanger>("SkinChanger");
}

}  // namespace dw::game
