#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class Animator;
}  // namespace dw

namespace dw::game {

/// A shark that plays its animation now and then at random intervals.
class Shark : public dw::Component {
 public:
  /// The shark's animation controller, found on the same object.
  dw::Ref<dw::Animator> animator;

  /// No fields a scene sets.
  static void Describe(dw::TypeBuilder<Shark>& type);

  /// Finds the animator and begins the first wait.
  void OnStart() override;
  /// Waits 10 to 19 s, then starts the animation loop.
  dw::Routine Delay();
  /// Plays the animation, then again every 18 to 29 s.
  dw::Routine StartAnim();
};

}  // namespace dw::game
