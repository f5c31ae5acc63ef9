#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"

namespace dw {
class Collider;
class RigidBody;
class SceneObject;
}  // namespace dw

namespace dw::game {

/// The benchmark scene's player: runs round a circle every physics step under gravity, facing where it
/// goes, counts the trees and rocks inside its sensing trigger, and stacks pooled items on its back.
class BenchPeerPlayer : public dw::Component {
 public:
  /// Metres from the world's centre to the circle the player runs on.
  float radius = 8.0f;
  /// Running speed in metres per second.
  float speed = 4.0f;
  /// Physics steps between two items joining the stack.
  int stepsPerItem = 15;
  /// Items in a full stack, which is then put away and counted.
  int stackSize = 10;
  /// The hidden items taken in turn for the stack.
  std::vector<dw::Ref<dw::SceneObject>> pool;

  /// Fields: "radius", "speed", "stepsPerItem", "stackSize", "pool".
  static void Describe(dw::TypeBuilder<BenchPeerPlayer>& type);

  /// Finds the body and hides the pool.
  void OnStart() override;
  /// One step round the circle, the count of nearby trees and rocks, and the stack.
  void OnPhysicsTick(float fixedDeltaTime) override;
  /// Notes a tree or rock coming within the sensing radius.
  void OnTriggerEnter(dw::Collider& other) override;
  /// Notes a tree or rock leaving it.
  void OnTriggerExit(dw::Collider& other) override;

  /// Trees and rocks near the player as of the last physics step.
  int Nearby() const { return nearby_; }
  /// Items on the back now.
  int Stacked() const { return static_cast<int>(stack_.size()); }
  /// Full stacks put away so far.
  int64_t StacksDone() const { return stacksDone_; }
  /// Physics steps run so far.
  int64_t Steps() const { return steps_; }

 private:
  void Stack();

  dw::Ref<dw::RigidBody> body_;
  float angle_ = 0.0f;
  int64_t steps_ = 0;
  int nearby_ = 0;
  int64_t stacksDone_ = 0;
  size_t nextItem_ = 0;
  std::set<const dw::Collider*> inside_;
  std::vector<dw::SceneObject*> stack_;
};

}  // namespace dw::game
