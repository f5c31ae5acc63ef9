#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class Collider;
class MeshRenderer;
class ParticleEffect;
class RigidBody;
}  // namespace dw

namespace dw::game {

/// The free gift: a box in a skin colour the player does not wear; touching it gives the player that colour.
class Giftbox : public dw::Component {
 public:
  /// The box's renderer; its first material is tinted.
  dw::Ref<dw::MeshRenderer> meshRenderer;
  /// Burst played where the box is collected.
  dw::Ref<dw::ParticleEffect> poofFX;
  /// The box's rigid body, found on the same object.
  dw::Ref<dw::RigidBody> rigidbody;
  /// The skin colour number the box gives.
  int ColorIndex = 0;

  /// Fields a scene may set: "meshRenderer", "poofFX".
  static void Describe(dw::TypeBuilder<Giftbox>& type);

  /// Draws the colour, tints the box and begins the wait before the nudge.
  void OnStart() override;
  /// Collects the box when the player touches it.
  void OnCollisionEnter(dw::Collider& other) override;
  /// Collects the box when the player's trigger volume reaches it.
  void OnTriggerEnter(dw::Collider& other) override;
  /// Waits 5 to 19 s, then nudges the box towards the player.
  dw::Routine Spawn();

 private:
  void Touched(dw::Collider& other);

  bool collected_ = false;
};

}  // namespace dw::game
