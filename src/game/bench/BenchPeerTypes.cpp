/*
 * Adds the benchmark scene's player and meter to the engine's component registry, each under a
 * name equal to its class name.
 */
#include "game/bench/BenchPeerTypes.h"

#include "game/bench/BenchPeerMeter.h"
#include "game/bench/BenchPeerPlayer.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"

namespace dw::game {

void RegisterBenchPeerTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<BenchPeerPlayer>("BenchPeerPlayer");
  registry.AddComponent<BenchPeerMeter>("BenchPeerMeter");
}

}  // namespace dw::game
