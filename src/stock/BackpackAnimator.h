#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

/// Flies stock items in ten straight steps into backpack slots or out to stands.
class BackpackAnimator : public dw::Component {
 public:
  /// Seconds between steps of a hand-over flight (world space).
  float speed = 1.0f;
  /// Seconds between steps of a pick-up flight (backpack space).
  float speedGive = 1.0f;
  /// Share of the starting offset covered by each step.
  float parsel = 0.0f;
  /// Free counter for callers; the flights never touch it.
  int countAnimationRunning = 0;

  /// Fields a scene may set: "speed", "speedGive", "countAnimationRunning".
  static void Describe(dw::TypeBuilder<BackpackAnimator>& type);

  /// Reads the step timings from the player configuration.
  void OnStart() override;
  /// Starts a flight of `gmj` to `destination` (world position when `isWorldSpace`, else a backpack slot).
  void AddObject(dw::SceneObject& gmj, dw::Vec3 destination, bool isWorldSpace);
  /// The steps of a hand-over flight, waiting `speed` before each.
  dw::Routine MoveTo(dw::Ref<dw::SceneObject> gmj, dw::Vec3 step, dw::Vec3 angularStep, dw::Vec3 destination,
                     int stepCount);
  /// The steps of a pick-up flight, waiting `speedGive` before each.
  dw::Routine MoveToWorldSpace(dw::Ref<dw::SceneObject> gmj, dw::Vec3 step, dw::Vec3 angularStep,
                               dw::Vec3 destination, int stepCount);

 private:
  dw::Routine Fly(dw::Ref<dw::SceneObject> gmj, dw::Vec3 step, dw::Vec3 angularStep, dw::Vec3 destination,
                  int stepCount, bool handOver);
};

}  // namespace dw::game
