/*
 * Turns a press and drag into movement of the player's rigid body, with the stick images, the run
 * animation and the step sounds following along. OnCreate fetches the body, the animator and the
 * screen size that OnFrame works with. Within a frame the press is handled first, then the
 * release, then the drag, so a tap that begins and ends in one frame leaves no drag behind.
 * MoveActive carries the drag from frame to frame, and moveSoundCoroutine holds the step routine
 * so that a release can stop it.
 */
#include "player/Movement.h"

#include <string>

#include "core/HCService.h"
#include "platform/animation/Animator.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiElement.h"
#include "presentation/SoundService.h"
#include "stock/MechanicManager.h"

namespace dw::game {

namespace {

// The stick's images are scene objects carrying a UI element
UiElement& ElementOf(const Ref<SceneObject>& object) { return *Ref<UiElement>(object->GetComponent<UiElement>()); }

}  // namespace

void Movement::Describe(TypeBuilder<Movement>& type) {
  type.Field("AnalogBase", &Movement::AnalogBase)
      .Field("AnalogStick", &Movement::AnalogStick)
      .Field("AnalogBaseWidth", &Movement::AnalogBaseWidth)
      .Field("AnalogBaseHeight", &Movement::AnalogBaseHeight)
      .Field("rotationSpeed", &Movement::rotationSpeed)
      .Field("moveSpeed", &Movement::moveSpeed)
      .Field("maxSpeed", &Movement::maxSpeed)
      .Check([](const Movement& movement, LoadContext& context) {
        // Zero passes all three checks; only values below it are reported.
        if (movement.rotationSpeed < 0.0f) context.FailAt("rotationSpeed", "must not be negative");
        if (movement.moveSpeed < 0.0f) context.FailAt("moveSpeed", "must not be negative");
        if (movement.maxSpeed < 0.0f) context.FailAt("maxSpeed", "must not be negative");
      });
}

void Movement::OnCreate() {
  rigidb = Owner().GetComponent<RigidBody>();
  animator = Owner().GetComponent<Animator>();
  const Vec2 screen = GetEngine().GetInput().ScreenSize();
  ScreenWidth = screen.x;
  ScreenHeight = screen.y;
  gameEnabled = true;
  MoveActive = false;
  AnalogBase->SetActive(false);
  AnalogStick->SetActive(false);
  // Replaces any margins the scene loaded: a base 500 pixels wide gives a margin of 125.
  const Vec2 baseSize = ElementOf(AnalogBase).Size();
  AnalogBaseWidth = 0.25f * baseSize.x;
  AnalogBaseHeight = 0.25f * baseSize.y;
}

void Movement::OnFrame(float deltaTime) {
  Engine& engine = GetEngine();
  const Input& input = engine.GetInput();
  const Vec2 pointer = input.PointerPosition();

  if (input.KeyDown("S")) {
    const int number = engine.GetRandom().RangeExclusive(0, 1000);
    engine.GetDevice().CaptureScreenshot(std::to_string(number) + ".png");
  }

  if (input.PointerDown() && !input.PointerConsumedByUi() && gameEnabled) {
    // The raw press point is kept, while the base may be shifted inwards below: on a screen 1080
    // wide with a margin of 125, a press at x 20 puts the base at 125. The push is measured from
    // the press, so that shift alone moves nobody.
    vectorBase = Vec3(pointer.x, pointer.y, 0.0f);
    MoveActive = true;
    AnalogBase->SetActive(true);
    AnalogStick->SetActive(true);
    AnalogX = pointer.x;
    AnalogY = pointer.y;
    // The lower bounds win on a screen too small for both margins
    if (AnalogX > ScreenWidth - AnalogBaseWidth) AnalogX = ScreenWidth - AnalogBaseWidth;
    if (AnalogX < AnalogBaseWidth) AnalogX = AnalogBaseWidth;
    if (AnalogY > 0.7f * ScreenHeight) AnalogY = 0.7f * ScreenHeight;
    if (AnalogY < AnalogBaseHeight) AnalogY = AnalogBaseHeight;
    ElementOf(AnalogBase).SetScreenPosition(Vec2(AnalogX, AnalogY));
    // A press without a release in between must not leave a step loop nobody can stop
    if (moveSoundCoroutine) StopRoutine(moveSoundCoroutine);
    moveSoundCoroutine = StartRoutine(SoundMovement(), "SoundMovement");
    animator->SetBool("isRunning", true);
  }

  // Does not ask for gameEnabled, so a drag still ends when steering was switched off in the
  // middle of it.
  if (input.PointerUp()) {
    MoveActive = false;
    AnalogBase->SetActive(false);
    AnalogStick->SetActive(false);
    animator->SetBool("isRunning", false);
    rigidb->SetVelocity(Vec3(0.0f));
    rigidb->SetAngularVelocity(Vec3(0.0f));
    if (moveSoundCoroutine) StopRoutine(moveSoundCoroutine);
    moveSoundCoroutine = RoutineHandle{};
  }

  if (MoveActive && gameEnabled) {
    UiElement& base = ElementOf(AnalogBase);
    const Vec2 basePosition = base.ScreenPosition();
    distance = math::ClampMagnitude(Vec3(pointer.x - basePosition.x, pointer.y - basePosition.y, 0.0f), AnalogBaseWidth);
    ElementOf(AnalogStick).SetScreenPosition(basePosition + Vec2(distance.x, distance.y));

    // Measured from the press point, over the screen width on both axes; a zero width would push NaN
    vectorNew = ScreenWidth > 0.0f ? Vec3((vectorBase.x - pointer.x) / ScreenWidth, 0.0f,
                                          (vectorBase.y - pointer.y) / ScreenWidth)
                                   : Vec3(0.0f);
    // A pointer resting on the press point gives no direction, so there is neither a push nor a
    // turn.
    if (glm::length(vectorNew) > 0.0001f) {
      // The push is full from a tenth of the screen width: on 1080 pixels, a drag of 108 or more.
      // Since the pointer is subtracted from the press point, a drag towards larger x pushes
      // towards negative x.
      vectorNew = math::ClampMagnitude(vectorNew, 0.1f);
      // The same push per second at any frame rate
      vectorNew = vectorNew * (deltaTime / 0.0167f) * moveSpeed;
      if (animator->GetFloat("x") <= 0.99f) animator->SetFloat("x", 1.0f, 0.1f, deltaTime);
      vectorNew.y = 0.0f;
      rigidb->AddForce(vectorNew, ForceMode::Impulse);
      // The same turn per second at any frame rate: rotationSpeed is the turn of a 60th of a second
      const float turn = rotationSpeed * (deltaTime * 60.0f);
      const Vec3 facing = math::RotateTowards(GetTransform().Forward(), vectorNew, turn, turn);
      rigidb->MoveRotation(math::LookRotation(facing, Vec3(0.0f, 1.0f, 0.0f)));
    }
    rigidb->SetVelocity(math::ClampMagnitude(rigidb->Velocity(), maxSpeed));
    rigidb->SetAngularVelocity(math::ClampMagnitude(rigidb->AngularVelocity(), maxSpeed));
  } else if (!MoveActive) {
    // Eases "x" back once the drag is over. While a drag is held with gameEnabled off, neither
    // branch runs and the value stays as it is.
    if (animator->GetFloat("x") >= 0.01f) animator->SetFloat("x", 0.0f, 0.1f, deltaTime);
  }

  if (GetTransform().Position().y < -2.5f) HCService::instance->mechanicManager->MovePlayerToSpawn();
}

// Each run plays one sound, 3 or 4 at random, waits, and ends by starting its successor. Storing
// the new handle matters: the release stops whatever moveSoundCoroutine names, so a stale one
// would let the steps go on.
Routine Movement::SoundMovement() {
  const int pick = GetEngine().GetRandom().RangeInclusive(0, 1);
  HCService::instance->soundService->PlaySound(pick == 0 ? 3 : 4);
  co_await WaitSeconds{0.4};
  moveSoundCoroutine = StartRoutine(SoundMovement(), "SoundMovement");
}

}  // namespace dw::game
