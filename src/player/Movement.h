#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class Animator;
class RigidBody;
class SceneObject;
}  // namespace dw

namespace dw::game {

/// Floating analog stick steering: a press shows the stick under the pointer, a drag pushes and turns
/// the player's body, a release stops it. The screen is read every frame, so a turn of the phone or a
/// resized window mid-drag carries the stick to where the finger is reported next. Also plays the
/// steps, respawns a fallen player and takes debug screenshots (S key).
class Movement : public dw::Component {
 public:
  /// Pointer position at the press that began the drag (screen pixels, depth 0); moved with the finger
  /// when the screen changes mid-drag, so the push goes on as it was.
  dw::Vec3 vectorBase{0.0f, 0.0f, 0.0f};
  /// This frame's step: the drag over the screen width, then the impulse given to the body.
  dw::Vec3 vectorNew{0.0f, 0.0f, 0.0f};
  /// The stick's base image; hidden except during a drag.
  dw::Ref<dw::SceneObject> AnalogBase;
  /// The stick's knob image; hidden except during a drag.
  dw::Ref<dw::SceneObject> AnalogStick;
  /// Side margin of the base and knob travel radius, in pixels (a quarter of the base's width on this screen).
  float AnalogBaseWidth = 125.0f;
  /// Lower margin of the base, in pixels (a quarter of the base's height on this screen).
  float AnalogBaseHeight = 125.0f;
  /// Largest turn of the facing per frame, in radians.
  float rotationSpeed = 0.2f;
  /// Scale of the per-frame push.
  float moveSpeed = 1.0f;
  /// Cap on the body's speed and turn rate during a drag.
  float maxSpeed = 1.0f;
  /// Steering is allowed.
  bool gameEnabled = false;
  /// A drag is in progress.
  bool MoveActive = false;
  /// Screen x of the base for the current drag.
  float AnalogX = 0.0f;
  /// Screen y of the base for the current drag.
  float AnalogY = 0.0f;
  /// The player's rigid body.
  dw::Ref<dw::RigidBody> rigidb;
  /// The player's animation controller ("isRunning", "x").
  dw::Ref<dw::Animator> animator;
  /// The running step-sound routine.
  dw::RoutineHandle moveSoundCoroutine;
  /// Screen width in pixels, read on creation and every frame.
  float ScreenWidth = 0.0f;
  /// Screen height in pixels, read on creation and every frame.
  float ScreenHeight = 0.0f;
  /// The knob's offset from the base this frame.
  dw::Vec3 distance{0.0f, 0.0f, 0.0f};

  static void Describe(dw::TypeBuilder<Movement>& type);

  void OnCreate() override;
  void OnFrame(float deltaTime) override;

  /// Step sounds: one now, then the next routine 0.4 s later, for as long as the drag lasts.
  dw::Routine SoundMovement();

 private:
  // Screen size and the margins that follow from the base's size on it
  void ReadScreen();
  // Where the base goes for a finger at `pointer`: kept inside the side and lower margins, below 70 %
  dw::Vec2 KeptInside(dw::Vec2 pointer) const;

  // Set when the screen changed mid-drag, until the finger is reported somewhere else than at the change
  bool carryToFinger_ = false;
  dw::Vec2 pointerAtChange_{0.0f, 0.0f};
  dw::Vec2 lastPointer_{0.0f, 0.0f};
};

}  // namespace dw::game
