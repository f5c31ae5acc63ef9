/*
 * Turns calls on a body into pending state for the physics backend to pick up at its next step.
 * Velocity changes raise one shared flag, forces add up in a sum, and move targets wait in
 * optionals, so nothing here touches the simulation directly. Enabling joins the engine's world,
 * while disabling or destroying leaves it; `world_` tells whether the body is in one.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>

#include "platform/object/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {
namespace {

constexpr float kMinimumMass = 1e-4f;

}  // namespace

void RigidBody::Describe(TypeBuilder<RigidBody>& type) {
  type.Field("mass", &RigidBody::mass)
      .Field("drag", &RigidBody::drag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("freezeRotationX", &RigidBody::freezeRotationX)
      .Field("freezeRotationY", &RigidBody::freezeRotationY)
      .Field("freezeRotationZ", &RigidBody::freezeRotationZ)
      .Check([](const RigidBody& body, LoadContext& context) {
        // Written as a negated comparison so that NaN fails too; `mass <= 0` would let it through.
        if (!(body.mass > 0.0f)) context.FailAt("mass", "the mass must be above zero");
        if (body.mass > PhysicsWorld::kHeaviestMass) context.FailAt("mass", "the mass must be at most 1000000 (kg)");
        if (body.drag < 0.0f) context.FailAt("drag", "drag must not be negative");
        if (body.angularDrag < 0.0f) context.FailAt("angularDrag", "angular drag must not be negative");
      });
}

// The public field can change after the load check, so divisions use this floor: a mass of 0
// counts as 0.0001.
float RigidBody::SimulatedMass() const { return std::max(mass, kMinimumMass); }

void RigidBody::SetVelocity(const Vec3& velocity) {
  velocity_ = velocity;
  velocityChanged_ = true;
}

void RigidBody::SetAngularVelocity(const Vec3& angularVelocity) {
  angularVelocity_ = Vec3(freezeRotationX ? 0.0f : angularVelocity.x, freezeRotationY ? 0.0f : angularVelocity.y,
                          freezeRotationZ ? 0.0f : angularVelocity.z);
  velocityChanged_ = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      return;
    case ForceMode::Impulse:
      // An impulse of 10 on a mass of 2 adds 5 to the velocity.
      velocity_ += force / SimulatedMass();
      velocityChanged_ = true;
      return;
    case ForceMode::VelocityChange:
      velocity_ += force;
      velocityChanged_ = true;
      return;
  }
}

// A later call before the next step replaces the target.
void RigidBody::MoveRotation(const Quat& rotation) { targetRotation_ = glm::normalize(rotation); }

void RigidBody::MovePosition(const Vec3& position) { targetPosition_ = position; }

void RigidBody::SetKinematic(bool kinematic) {
  // Setting the mode it already has must not stop a moving body.
  if (isKinematic == kinematic) return;
  isKinematic = kinematic;
  velocity_ = Vec3(0.0f);
  angularVelocity_ = Vec3(0.0f);
  pendingForce_ = Vec3(0.0f);
  velocityChanged_ = true;
}

void RigidBody::OnEnable() {
  if (world_ == nullptr) Physics(GetEngine()).AddBody(*this);
}

void RigidBody::OnDisable() {
  if (world_ != nullptr) world_->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
  if (world_ != nullptr) world_->RemoveBody(*this);
}

}  // namespace dw
