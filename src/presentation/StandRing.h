#pragma once
// The ring round a stand's pad fills as items are handed over, and each hand-over makes the
// pad bounce a little, so a player sees from afar how far a stand is and that their items land.
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class Mesh;
class MeshFilter;
}  // namespace dw

namespace dw::game {

class Demand;

/// Shows a demand's progress on its pad: the pad's mesh ("fill" 0 to 1) follows filled / required.
class StandRing : public dw::Component {
 public:
  /// The pad's mesh filter; its mesh is a procedural one that takes a "fill" parameter.
  dw::Ref<dw::MeshFilter> ring;
  /// How many shades of fill the ring shows between empty and full.
  int steps = 40;
  /// Seconds of the bounce after a hand-over.
  float bounceTime = 0.3f;
  /// How much bigger the pad grows at the top of a bounce.
  float bounceSize = 0.15f;

  /// Fields a scene sets: "ring", "steps", "bounceTime", "bounceSize".
  static void Describe(dw::TypeBuilder<StandRing>& type);

  /// Finds the demand on its own object and makes the ring's shapes.
  void OnStart() override;
  /// Shows the demand's share on the ring and plays the bounce.
  void OnFrame(float deltaTime) override;

  /// The share of the ring shown now, 0 to 1.
  float Shown() const;

 private:
  dw::Ref<Demand> demand_;
  std::vector<std::shared_ptr<dw::Mesh>> shapes_;
  int shown_ = -1;
  int lastFilled_ = 0;
  float bounce_ = -1.0f;
};

}  // namespace dw::game
