/*
 * Ties a collider to the scene tree and the physics world. The world sets world_ when the collider
 * joins and clears it when it leaves, so the enable, disable and destroy hooks use that pointer as
 * the only mark of membership.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/object/FieldCodec.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"

namespace dw {

void Collider::Describe(TypeBuilder<Collider>& type) {
  type.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_).Check([](const Collider& collider, LoadContext& context) {
    // The largest absolute component decides, so each axis is limited on its own.
    const Vec3 offset = glm::abs(collider.center_);
    if (std::max({offset.x, offset.y, offset.z}) > PhysicsWorld::kLongestLength) {
      context.FailAt("center", "the centre must lie within 100000 of the object");
    }
  });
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

// Does nothing after OnDisable, because RemoveCollider has already cleared world_.
void Collider::OnDestroy() {
  if (world_ != nullptr) world_->RemoveCollider(*this);
}

}  // namespace dw
