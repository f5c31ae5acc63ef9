#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class Animator;
class MeshRenderer;
class SceneObject;
}  // namespace dw

namespace dw::game {

/// The animated machine model of a built converter: carries each item through the machine and shows
/// the converter's level on its flag.
class ConverterAnim : public dw::Component {
 public:
  /// Part that carries the item through the machine; its controller has the trigger "Carry" and the float "speed".
  dw::Ref<dw::SceneObject> stockCarrier;
  /// The machine body; its controller has the trigger "Lumber" and the float "speed".
  dw::Ref<dw::SceneObject> baseAnimatorObj;
  /// The level flag; material slot 1 of its renderer shows the level colour.
  dw::Ref<dw::SceneObject> flag;
  /// Kept for the model files; nothing reads it.
  float speed = 1.0f;
  /// The controller on `stockCarrier`, found when the model starts.
  dw::Ref<dw::Animator> stockAnimator;
  /// The controller on `baseAnimatorObj`, found when the model starts.
  dw::Ref<dw::Animator> baseAnimator;
  /// The renderer of `flag`, looked up the first time a colour is set.
  dw::Ref<dw::MeshRenderer> flagMesh;
  /// Optional: the furnace mouth, shown only while the machine works and flickering while it shows.
  dw::Ref<dw::SceneObject> glow;

  /// Fields a machine template sets: "stockCarrier", "baseAnimatorObj", "flag", "speed", "glow".
  static void Describe(dw::TypeBuilder<ConverterAnim>& type);

  /// Finds the controllers of the carrier and the body; the glow starts out.
  void OnStart() override;
  /// Flickers the glow while it shows.
  void OnFrame(float deltaTime) override;

  /// Colours the flag with the level colour of `Level`.
  void SetColorOfFlag(int Level);
  /// Takes `gmj` onto the carrier and runs both machine animations so that one pass lasts `time` seconds.
  void AddObject(dw::SceneObject& gmj, float time);
  /// Lights the glow while the machine converts and puts it out when it stands idle.
  void SetWorking(bool working);
  /// True while the glow shows.
  bool Glowing() const;

 private:
  /// Finds the controllers if the model has not started yet (an item may arrive in its first frame).
  void FindAnimators();
  /// The renderer of `glow`; a glow without one is a mistake in the machine template.
  dw::MeshRenderer* GlowRenderer();

  bool working_ = false;
  float glowClock_ = 0.0f;
};

}  // namespace dw::game
