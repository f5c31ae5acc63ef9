#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/object/Component.h"
#include "platform/object/Registry.h"

namespace dw {

/// Plays an animator controller on its object: keeps the parameters, runs the state machine and writes
/// the current clip's pose into the local placement of the object and its children every frame.
///
/// One layer (0). A transition with a duration cross-fades: for that many seconds the state left keeps
/// playing and the pose blends from it to the state entered (angles the short way round); what only the
/// state left moves eases back to where it stood before the machine first moved it. The normalized time
/// and the state's name are the entered state's from the switch on. A trigger stays set until a
/// transition consumes it or it is reset. Re-enabling the component after it was disabled starts over
/// from the default state with the parameters at their defaults. A parameter name the controller does
/// not know (or of another kind) is bad data: one error line per name, and the call does nothing.
class Animator : public Component {
 public:
  /// The field scene files set: "controller", the path of a controller file.
  static void Describe(TypeBuilder<Animator>& type) { type.Field("controller", &Animator::controller_); }

  /// The controller being played, or nullptr.
  const std::shared_ptr<AnimatorController>& Controller() const { return controller_; }
  /// Plays another controller from its default state, with its parameters at their defaults.
  void SetController(std::shared_ptr<AnimatorController> controller);

  /// Sets a trigger; it stays set until a transition consumes it or `ResetTrigger` clears it.
  void SetTrigger(std::string_view name);
  /// Clears a trigger.
  void ResetTrigger(std::string_view name);
  /// Whether a trigger is set.
  bool IsTriggerSet(std::string_view name) const;
  /// A bool parameter (false when unknown).
  bool GetBool(std::string_view name) const;
  /// Sets a bool parameter.
  void SetBool(std::string_view name, bool value);
  /// A float parameter (0 when unknown).
  float GetFloat(std::string_view name) const;
  /// Sets a float parameter at once.
  void SetFloat(std::string_view name, float value);
  /// Moves a float parameter towards `target` with critically damped smoothing that reaches it in about
  /// `dampTime` seconds; call it every frame with the frame's delta time. A damp time of 0 sets it at once.
  void SetFloat(std::string_view name, float target, float dampTime, float deltaTime);

  /// Time in the current state in clip lengths: the whole part counts completed loops; it keeps growing
  /// past 1 in a state that does not loop (whose pose holds at the end). Only layer 0 exists.
  float GetCurrentStateNormalizedTime(int layer = 0) const;
  /// Whether the machine is in the state of that name.
  bool IsInState(std::string_view name) const;
  /// Name of the current state ("" without a controller).
  std::string CurrentStateName() const;

  /// Copies the parameter defaults and enters the default state.
  void OnCreate() override;
  /// Starts over when coming back after a disable.
  void OnEnable() override;
  /// Marks the machine to start over on the next enable.
  void OnDisable() override;
  /// Advances the state time, takes at most one transition and writes the pose.
  void OnFrame(float deltaTime) override;

 private:
  /// Index of a parameter of that kind, or -1 after reporting the bad name once.
  int Lookup(std::string_view name, AnimatorController::ParameterKind kind) const;
  float Value(int parameter) const;
  void SetValue(int parameter, float value);
  void EnsureRunning();
  void Restart();
  bool TakeTransition(float previousTime);
  bool Holds(const AnimatorController::Transition& transition, float previousTime) const;
  void ApplyPose();
  float StateRate(int stateIndex) const;
  float ClipTime(int stateIndex, float normalizedTime) const;
  Vec3 Rest(const AnimatorController::Track& track) const;
  SceneObject* Bind(const std::string& path);

  std::shared_ptr<AnimatorController> controller_;
  /// The controller the state below belongs to; differs from `controller_` until it is restarted.
  const AnimatorController* running_ = nullptr;
  std::vector<float> values_;
  std::vector<float> velocities_;
  int state_ = -1;
  float normalizedTime_ = 0.0f;
  bool restartOnEnable_ = false;
  // The cross-fade under way: the state left (-1: none), its normalized time, seconds into the fade
  int fromState_ = -1;
  float fromTime_ = 0.0f;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  /// A child the clips move, and its placement and opacity before they first did.
  struct BoundObject {
    Ref<SceneObject> object;
    std::array<Vec3, 4> rest{Vec3(0.0f), Vec3(0.0f), Vec3(1.0f), Vec3(1.0f)};
  };
  std::unordered_map<std::string, BoundObject> bound_;
  mutable std::unordered_set<std::string> reported_;
  std::unordered_set<std::string> reportedPaths_;
};

}  // namespace dw
