#pragma once
// A stand says whose it is: the name of its element ("Dock", "Sawmill", "Bridge") floats over its count
// while the player is near it or while the guide points there, so a new player learns what each stand
// is for. The label is kept inside the screen and off the HUD like the count below it.
#include <string>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class SceneObject;
class UiText;
}  // namespace dw

namespace dw::game {

class Demand;
class GoalGuide;

/// Shows the name of a demand's chain element over its stand while the player is near or the guide points there.
class StandName : public dw::Component {
 public:
  /// The label that shows the name.
  dw::Ref<dw::UiText> label;
  /// Metres from the stand's middle within which the player sees the name.
  float nearDistance = 5.0f;

  /// Fields a scene sets: "label", "nearDistance".
  static void Describe(dw::TypeBuilder<StandName>& type);

  /// Finds its demand and its element; the label starts hidden.
  void OnStart() override;
  /// Shows or hides the label and keeps its name current.
  void OnFrame(float deltaTime) override;

  /// The name this stand shows (empty for a stand of no element).
  std::string Name() const;
  /// Whether the label is shown.
  bool Showing() const;

 private:
  bool Guided(const GoalGuide& guide) const;

  dw::Ref<Demand> demand_;
  dw::Ref<dw::SceneObject> element_;
  dw::Ref<GoalGuide> guide_;
};

}  // namespace dw::game
