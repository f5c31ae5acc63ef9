/*
 * Puts the core components in the engine's registry, each under its own class name, and adds the
 * boot hook through which Main requests the splash scene and installs the scene-loaded listener.
 */
#include "core/CoreTypes.h"

#include "core/HCService.h"
#include "core/Main.h"
#include "core/PriorityActions.h"
#include "core/SceneService.h"
#include "core/ServiceLocator.h"
#include "core/TrackService.h"
#include "platform/Engine.h"

namespace dw::game {

void RegisterCoreTypes(dw::Engine& engine) {
  dw::Registry& registry = engine.GetRegistry();
  registry.AddComponent<HCService>("HCService");
  registry.AddComponent<ServiceLocator>("ServiceLocator");
  registry.AddComponent<PriorityActions>("PriorityActions");
  registry.AddComponent<TrackService>("TrackService");
  registry.AddComponent<SceneService>("SceneService");
  engine.AddBootHook(&Main::OnRuntimeMethodLoad);
}

}  // namespace dw::game
