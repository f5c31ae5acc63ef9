/*
 * Finds the rigid body a collider belongs to and keeps the collider's entry in the physics world
 * in step with its enabled state, taking a set world_ as the sign that it is registered.
 */
#include "platform/Collider.h"

#include "platform/FieldCodec.h"
#include "platform/PhysicsWorld.h"
#include "platform/RigidBody.h"
#include "platform/SceneObject.h"

namespace dw {

void Collider::Describe(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

RigidBody* Collider::AttachedBody() const {
  for (const SceneObject* object = &Owner(); object != nullptr; object = object->Parent()) {
    for (RigidBody* body : object->GetComponents<RigidBody>()) {
      // A disabled body is passed over and the search goes on upwards.
      if (body->Enabled()) return body;
    }
  }
  return nullptr;
}

void Collider::OnEnable() {
  if (world_ == nullptr) Physics(GetEngine()).AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_ != nullptr) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (world_ != nullptr) world_->RemoveCollider(*this);
}

}  // namespace dw
