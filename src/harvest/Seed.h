#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class Animator;
class Collider;
class ParticleEffect;
class SceneObject;
}  // namespace dw

namespace dw::game {

/// A harvestable tree or rock: loses one hit point per tool hit, yields one item per hit, hides its
/// parts as it drains and comes back at full health after its kind's respawn time.
class Seed final : public dw::Component {
 public:
  /// Kind of item the node yields (`Wood` for a tree, `Rock` for a rock).
  StockType stockSourceType = StockType::Wood;
  /// Per-node respawn time kept for the level designer; the configuration's time is the one used.
  float spawnTime = 0.0f;
  /// Remaining hit points.
  int health = 1;
  /// Full hit points, restored on respawn (at least 1).
  int maxHealth = 1;
  /// Played on every hit; may be empty.
  dw::Ref<dw::ParticleEffect> hitFX;
  /// Visible parts, shown or hidden by remaining health; the first ones stay longest.
  std::vector<dw::Ref<dw::SceneObject>> childList;
  /// The node's collider, off while drained.
  dw::Ref<dw::Collider> collider;
  /// Where yielded items appear: 1.4 above the node, fixed when it starts.
  dw::Vec3 outputSpawnPoint{0.0f, 0.0f, 0.0f};
  /// The node's own animation controller ("hit", "newBorn").
  dw::Ref<dw::Animator> animator;

  static void Describe(dw::TypeBuilder<Seed>& type);

  void OnStart() override;

  /// One tool hit: true when it took a hit point and yielded an item, false on a drained node.
  bool Mine(bool soundPlay);
  /// Restores the node to full health and makes it harvestable again (called by name after draining).
  void ReSpawn();
  /// Plays a hit sound of the node's kind.
  void PlaySound();
  /// Shows the share of parts that matches the remaining health.
  void RefreshView();
  /// Makes the node untargetable and schedules its respawn.
  void Drained();
};

}  // namespace dw::game
