/*
 * Moves items along a straight line by adding a fixed share of the starting offset at timed
 * intervals. AddObject works out the step once and starts one of two thin wrappers, which both
 * hand over to Fly and differ only in the interval used. Several flights can run at once, each
 * with its own step and count, but they share the intervals. OnStart must come before the first
 * flight, since it sets the step share.
 */
#include "stock/BackpackAnimator.h"

#include "core/HCService.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "presentation/SoundService.h"
#include "stock/PlayerConfiguration.h"

namespace dw::game {

namespace {

constexpr int kLastStep = 10;
constexpr float kArrivalDistance = 0.1f;

}  // namespace

void BackpackAnimator::Describe(dw::TypeBuilder<BackpackAnimator>& type) {
  type.Field("speed", &BackpackAnimator::speed)
      .Field("speedGive", &BackpackAnimator::speedGive)
      .Field("countAnimationRunning", &BackpackAnimator::countAnimationRunning)
      .Check([](const BackpackAnimator& animator, dw::LoadContext& context) {
        if (animator.speed < 0.0f || animator.speed > 1.0f) context.FailAt("speed", "must lie within 0 to 1 seconds");
        if (animator.speedGive < 0.0f || animator.speedGive > 1.0f) {
          context.FailAt("speedGive", "must lie within 0 to 1 seconds");
        }
      });
}

void BackpackAnimator::OnStart() {
  parsel = 0.1f;
  const PlayerConfiguration& config = HCService::Players();
  speed = config.StockGetAnimRefreshRate;
  speedGive = config.StockGiveAnimRefreshRate;
}

void BackpackAnimator::AddObject(dw::SceneObject& gmj, dw::Vec3 destination, bool isWorldSpace) {
  // Start and destination must be in the same space: the caller attaches the item to the backpack
  // object for a slot, or detaches it for a world position.
  const dw::Vec3 p = gmj.transform.LocalPosition();
  const dw::Vec3 step = parsel * (destination - p);
  const dw::Vec3 difference = dw::Vec3(0.0f) - gmj.transform.LocalEulerAngles();
  if (isWorldSpace) {
    StartRoutine(MoveTo(&gmj, step, difference * speed, destination, 0), "MoveTo");
  } else {
    StartRoutine(MoveToWorldSpace(&gmj, step, difference * speedGive, destination, 0), "MoveToWorldSpace");
  }
}

dw::Routine BackpackAnimator::MoveTo(dw::Ref<dw::SceneObject> gmj, dw::Vec3 step, dw::Vec3 angularStep,
                                     dw::Vec3 destination, int stepCount) {
  return Fly(std::move(gmj), step, angularStep, destination, stepCount, true);
}

dw::Routine BackpackAnimator::MoveToWorldSpace(dw::Ref<dw::SceneObject> gmj, dw::Vec3 step, dw::Vec3 angularStep,
                                               dw::Vec3 destination, int stepCount) {
  return Fly(std::move(gmj), step, angularStep, destination, stepCount, false);
}

dw::Routine BackpackAnimator::Fly(dw::Ref<dw::SceneObject> gmj, dw::Vec3 step, dw::Vec3 angularStep,
                                  dw::Vec3 destination, int stepCount, bool handOver) {
  for (;;) {
    // The interval is read again before each step, so a changed value also affects flights under
    // way.
    co_await dw::WaitSeconds{handOver ? speed : speedGive};
    dw::Transform& placement = gmj->transform;
    placement.SetEulerAngles(placement.EulerAngles() + angularStep);
    placement.SetLocalPosition(placement.LocalPosition() + step);
    // Steps do not shrink on the way: an offset of 0.4 leaves 0.12 after seven steps and 0.08
    // after eight, which ends the flight. The step limit ends a flight whose item was moved
    // meanwhile and misses the destination; counting from 0, it stops after the eleventh step.
    if (glm::distance(placement.LocalPosition(), destination) < kArrivalDistance || stepCount >= kLastStep) break;
    ++stepCount;
  }
  dw::Transform& placement = gmj->transform;
  // Snapping removes the remaining distance and any turn left over.
  placement.SetLocalRotation(dw::math::Identity());
  placement.SetLocalPosition(destination);
  HCService::instance->soundService->PlaySound(1);
}

}  // namespace dw::game
