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
class SceneObject;
}  // namespace dw

namespace dw::game {

/// The rewarded gift box: hangs under a parachute in a skin colour the player does not wear, falls after
/// 10 to 24 s, offers a rewarded ad on its button while the player touches it, and gives the player its
/// colour when the ad's reward arrives.
class GiftBoxFlying : public dw::Component {
 public:
  /// Burst played on landing and, over the player, as the reward.
  dw::Ref<dw::ParticleEffect> particle;
  /// The parachute model; hidden on landing.
  dw::Ref<dw::SceneObject> parachute;
  /// The box's renderer; its first material wears the offered colour.
  dw::Ref<dw::MeshRenderer> meshRenderer;
  /// The canvas with the button that offers the rewarded ad; shown while the player touches the box.
  dw::Ref<dw::SceneObject> canvasGift;
  /// The box's rigid body, found on its own object when the component is created and when it starts.
  dw::Ref<dw::RigidBody> rb;
  /// The skin colour number the box offers.
  int ColorIndex = 0;

  /// Fields a scene may set: "particle", "parachute", "meshRenderer", "canvasGift".
  static void Describe(dw::TypeBuilder<GiftBoxFlying>& type);

  /// Finds the rigid body and binds the button on `canvasGift` to `WatchAd`.
  void OnCreate() override;
  /// Draws the colour, tints the box and begins the wait before the fall.
  void OnStart() override;
  /// The player's touch shows the button (and pushes a player met in the air); anything else lands the box.
  void OnCollisionEnter(dw::Collider& other) override;
  /// The player walking away hides the button.
  void OnCollisionExit(dw::Collider& other) override;

  /// Asks the ad service for the rewarded ad.
  void WatchAd();
  /// Gives the player the box's colour with a burst and a sound, then removes the box.
  void GetReward();
  /// Waits 10 to 24 whole seconds, then lets the box fall.
  dw::Routine Spawn();

  /// Force along world +x given to a player who meets the box before it has landed.
  static constexpr float kPushForce = 500.0f;
  /// Height of the reward burst above the player.
  static constexpr float kRewardHeight = 2.5f;

 private:
  bool rewarded_ = false;
};

}  // namespace dw::game
