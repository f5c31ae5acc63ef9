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
  gameEnabled = true;
  MoveActive = false;
  AnalogBase->SetActive(false);
  AnalogStick->SetActive(false);
  ReadScreen();
}

void Movement::ReadScreen() {
  const Vec2 screen = GetEngine().GetInput().ScreenSize();
  ScreenWidth = screen.x;
  ScreenHeight = screen.y;
  const Vec2 baseSize = ElementOf(AnalogBase).PixelSize();
  AnalogBaseWidth = 0.25f * baseSize.x;
  AnalogBaseHeight = 0.25f * baseSize.y;
}

Vec2 Movement::KeptInside(Vec2 pointer) const {
  Vec2 at = pointer;
  // The lower bounds win on a screen too small for both margins
  if (at.x > ScreenWidth - AnalogBaseWidth) at.x = ScreenWidth - AnalogBaseWidth;
  if (at.x < AnalogBaseWidth) at.x = AnalogBaseWidth;
  if (at.y > 0.7f * ScreenHeight) at.y = 0.7f * ScreenHeight;
  if (at.y < AnalogBaseHeight) at.y = AnalogBaseHeight;
  return at;
}

void Movement::OnFrame(float deltaTime) {
  Engine& engine = GetEngine();
  const Input& input = engine.GetInput();
  const Vec2 pointer = input.PointerPosition();
  const Vec2 screenBefore(ScreenWidth, ScreenHeight);
  ReadScreen();
  // A turn of the phone or a resized window mid-drag: the pointer's old place means nothing on the new
  // screen, so the stick waits for the finger's next report and goes there
  if (MoveActive && screenBefore != Vec2(ScreenWidth, ScreenHeight)) {
    carryToFinger_ = true;
    pointerAtChange_ = pointer;
  }

  if (input.KeyDown(dw::Key::S)) {
    const int number = engine.GetRandom().RangeExclusive(0, 1000);
    engine.GetDevice().CaptureScreenshot(std::to_string(number) + ".png");
  }

  if (input.PointerDown() && !input.PointerConsumedByUi() && gameEnabled) {
    vectorBase = Vec3(pointer.x, pointer.y, 0.0f);
    MoveActive = true;
    AnalogBase->SetActive(true);
    AnalogStick->SetActive(true);
    carryToFinger_ = false;
    const Vec2 at = KeptInside(pointer);
    AnalogX = at.x;
    AnalogY = at.y;
    ElementOf(AnalogBase).SetScreenPosition(Vec2(AnalogX, AnalogY));
    // A press without a release in between must not leave a step loop nobody can stop
    if (moveSoundCoroutine) StopRoutine(moveSoundCoroutine);
    moveSoundCoroutine = StartRoutine(SoundMovement(), "SoundMovement");
    animator->SetBool("isRunning", true);
  }

  if (input.PointerUp()) {
    MoveActive = false;
    carryToFinger_ = false;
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
    if (carryToFinger_) {
      // The base keeps the knob's last offset from the finger and the push keeps its drag, inside the new
      // screen; the finger's jump between the old and the new screen's coordinates is no drag
      const Vec2 at = KeptInside(pointer - Vec2(distance.x, distance.y));
      AnalogX = at.x;
      AnalogY = at.y;
      base.SetScreenPosition(at);
      vectorBase += Vec3(pointer - lastPointer_, 0.0f);
      if (pointer != pointerAtChange_) carryToFinger_ = false;
    }
    const Vec2 basePosition = base.ScreenPosition();
    distance = math::ClampMagnitude(Vec3(pointer.x - basePosition.x, pointer.y - basePosition.y, 0.0f), AnalogBaseWidth);
    ElementOf(AnalogStick).SetScreenPosition(basePosition + Vec2(distance.x, distance.y));

    // Measured from the press point, over the screen width on both axes; a zero width would push NaN
    vectorNew = ScreenWidth > 0.0f ? Vec3((vectorBase.x - pointer.x) / ScreenWidth, 0.0f,
                                          (vectorBase.y - pointer.y) / ScreenWidth)
                                   : Vec3(0.0f);
    if (glm::length(vectorNew) > 0.0001f) {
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
    lastPointer_ = pointer;
  } else if (!MoveActive) {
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
