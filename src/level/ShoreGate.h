#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

/// Keeps a gap in the shore wall closed while what crosses it (a bridge a lock shows) is not there:
/// `walls` are active exactly while `opening` is not.
class ShoreGate : public dw::Component {
 public:
  /// What crosses the gap when it is shown (the bridge).
  dw::Ref<dw::SceneObject> opening;
  /// The walls that close the gap meanwhile.
  dw::Ref<dw::SceneObject> walls;

  /// Fields a scene sets: "opening", "walls".
  static void Describe(dw::TypeBuilder<ShoreGate>& type);

  /// Sets the walls before the first physics step.
  void OnStart() override;
  /// Follows the opening, so the walls are gone by the step after the bridge appears.
  void OnPhysicsTick(float fixedDeltaTime) override;

 private:
  void Follow();
};

}  // namespace dw::game
