/*
 * Fires the animator's "Play" trigger again and again with random pauses between. OnStart looks up
 * the animator first, then starts Delay, which hands over to the endless StartAnim loop once its
 * single wait is over.
 */
#include "presentation/Shark.h"

#include "platform/animation/Animator.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void Shark::Describe(dw::TypeBuilder<Shark>& type) { (void)type; }

void Shark::OnStart() {
  animator = Owner().GetComponent<dw::Animator>();
  StartRoutine(Delay(), "Delay");
}

dw::Routine Shark::Delay() {
  co_await dw::WaitSeconds{static_cast<double>(GetEngine().GetRandom().RangeInclusive(10, 19))};
  StartRoutine(StartAnim(), "StartAnim");
}

dw::Routine Shark::StartAnim() {
  for (;;) {
    animator->SetTrigger("Play");
    // Drawn anew on each pass, in whole seconds, so the rhythm does not settle into a fixed beat.
    co_await dw::WaitSeconds{static_cast<double>(GetEngine().GetRandom().RangeInclusive(18, 29))};
  }
}

}  // namespace dw::game
