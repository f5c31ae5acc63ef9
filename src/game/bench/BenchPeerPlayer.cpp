#include "game/bench/BenchPeerPlayer.h"

#include <cmath>

#include "platform/object/FieldCodec.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace dw::game {

namespace {

// Items sit this far behind the player's centre, one above the other
constexpr float kStackBack = -0.6f;
constexpr float kStackBase = 0.2f;
constexpr float kItemHeight = 0.25f;

bool IsScenery(const dw::Collider& collider) {
  const dw::SceneObject& object = collider.Owner();
  return object.CompareTag("Tree") || object.CompareTag("Rock");
}

}  // namespace

void BenchPeerPlayer::Describe(dw::TypeBuilder<BenchPeerPlayer>& type) {
  type.Field("radius", &BenchPeerPlayer::radius)
      .Field("speed", &BenchPeerPlayer::speed)
      .Field("stepsPerItem", &BenchPeerPlayer::stepsPerItem)
      .Field("stackSize", &BenchPeerPlayer::stackSize)
      .Field("pool", &BenchPeerPlayer::pool);
}

void BenchPeerPlayer::OnStart() {
  body_ = dw::Ref<dw::RigidBody>(Owner().GetComponent<dw::RigidBody>());
  for (const auto& item : pool) {
    if (item) item->SetActive(false);
  }
  const dw::Vec3 at = GetTransform().Position();
  angle_ = std::atan2(at.z, at.x);
}

void BenchPeerPlayer::OnPhysicsTick(float fixedDeltaTime) {
  ++steps_;
  // Round the circle at the running speed: the body is given the velocity that reaches the next point
  // of the circle in one step, and keeps what gravity has made of its fall
  angle_ += speed / radius * fixedDeltaTime;
  const dw::Vec3 at = GetTransform().Position();
  const dw::Vec3 next(radius * std::cos(angle_), at.y, radius * std::sin(angle_));
  if (dw::RigidBody* body = body_.Get()) {
    const dw::Vec3 velocity = (next - at) / fixedDeltaTime;
    body->SetVelocity(dw::Vec3(velocity.x, body->Velocity().y, velocity.z));
    // Facing the direction of travel, the tangent of the circle
    const dw::Vec3 ahead(-std::sin(angle_), 0.0f, std::cos(angle_));
    body->MoveRotation(dw::math::LookRotation(ahead, dw::Vec3(0.0f, 1.0f, 0.0f)));
  }
  nearby_ = static_cast<int>(inside_.size());
  if (stepsPerItem > 0 && steps_ % stepsPerItem == 0) Stack();
}

void BenchPeerPlayer::Stack() {
  if (static_cast<int>(stack_.size()) >= stackSize) {
    for (dw::SceneObject* item : stack_) item->SetActive(false);
    stack_.clear();
    ++stacksDone_;
    return;
  }
  for (size_t tried = 0; tried < pool.size(); ++tried) {
    dw::SceneObject* item = pool[nextItem_].Get();
    nextItem_ = (nextItem_ + 1) % pool.size();
    if (item == nullptr || item->ActiveSelf()) continue;
    const float height = kStackBase + kItemHeight * static_cast<float>(stack_.size());
    item->transform.SetLocalPosition(dw::Vec3(0.0f, height, kStackBack));
    item->SetActive(true);
    stack_.push_back(item);
    return;
  }
}

void BenchPeerPlayer::OnTriggerEnter(dw::Collider& other) {
  if (IsScenery(other)) inside_.insert(&other);
}

void BenchPeerPlayer::OnTriggerExit(dw::Collider& other) { inside_.erase(&other); }

}  // namespace dw::game
