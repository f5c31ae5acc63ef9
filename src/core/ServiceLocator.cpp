/*
 * Passes control from the scene-loaded notification to the hub's start-up list.
 */
#include "core/ServiceLocator.h"

#include "core/HCService.h"
#include "core/PriorityActions.h"
#include "platform/object/Registry.h"

namespace dw::game {

void ServiceLocator::Describe(dw::TypeBuilder<ServiceLocator>& type) { (void)type; }

void ServiceLocator::LoadService(dw::Scene& scene, dw::LoadMode mode) {
  (void)mode;
  // Other scenes are ignored, so loading a level does not run start-up again.
  if (scene.Name() != "Splash") return;
  HCService::instance->priorityActions->ExecuteActions();
}

}  // namespace dw::game
