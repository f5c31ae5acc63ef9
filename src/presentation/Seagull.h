#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw::game {

/// A bird flying from the start to the end of a patrol pair, then on from the start of a random pair.
class Seagull : public dw::Component {
 public:
  /// When above 0, the flying height used for every patrol point.
  float height = 0.0f;
  /// Start point of each patrol pair.
  std::vector<dw::Vec3> startPositions;
  /// End point of each patrol pair (same index as its start).
  std::vector<dw::Vec3> endPositions;
  /// Flying speed in metres per second.
  float speed = 1.0f;
  /// The current patrol pair.
  int index = 0;

  /// Fields a scene may set; refuses an empty patrol or fewer end points than start points.
  static void Describe(dw::TypeBuilder<Seagull>& type);

  /// Starts on a random patrol pair.
  void OnStart() override;
  /// Flies towards the target; on arrival starts a new random pair.
  void OnFrame(float deltaTime) override;

  /// Picks a random pair and places the bird at its start.
  void RandomizePatrol();
  /// End point of the current pair, at the flying height when one is set.
  dw::Vec3 GetTargetLocation() const;
};

}  // namespace dw::game
