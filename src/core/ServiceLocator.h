#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/SceneManager.h"

namespace dw::game {

/// The start-up listener: runs the start-up actions when the splash scene has loaded.
class ServiceLocator : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<ServiceLocator>& type);

  /// Handler of the scene-loaded notification; acts only for the scene "Splash".
  void LoadService(dw::Scene& scene, dw::LoadMode mode);
};

}  // namespace dw::game
