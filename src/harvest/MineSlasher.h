#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class Animator;
}  // namespace dw

namespace dw::game {

class Hand;

/// Starts a swing on its own when a node is in reach ahead of the player and the backpack has room,
/// and ends it once the swing animation passes 80 % of its loop.
class MineSlasher : public dw::Component {
 public:
  MineSlasher();
  ~MineSlasher() override;

  /// Kept for the level designer; nothing reads it.
  float SlashSpeedEachSecond = 1.0f;
  /// How far the sweep sphere travels ahead of the player.
  float MaxLength = 1.0f;
  /// Radius of the sweep sphere.
  float SphereCastRadius = 1.0f;
  /// Kept for the level designer; hits per contact come from the hand.
  int SlashStrenght = 1;
  /// The player's tool holder.
  dw::Ref<Hand> handOfPlayer;
  /// True while no swing is running.
  bool slash_Ready = false;
  /// Hits of the last sweep, in the order the physics engine gave them.
  std::vector<dw::SweepHit> hitList;
  /// Left probe offset, kept for the editor.
  dw::Vec3 leftSide{0.0f, 0.0f, 0.0f};
  /// Right probe offset, kept for the editor.
  dw::Vec3 rightSide{0.0f, 0.0f, 0.0f};
  /// Offset of the editor's reach sphere.
  dw::Vec3 forwardSide{0.0f, 0.0f, 0.0f};
  /// Whether the last sweep found a node.
  bool SeedFound = false;
  /// Unused counter kept for the level designer.
  int mineCount = 0;
  /// The player's animation controller.
  dw::Ref<dw::Animator> animator;
  /// Kind of the node found by the last successful sweep.
  StockType firstSeedType = StockType::Wood;
  /// Whole-number animation time past which a running swing is forced to end.
  int refreshBugFix = 1;
  /// Set when a swing starts.
  bool SlashStopOptimizaiton = false;
  /// Kept for the level designer; nothing reads it.
  bool isTriggeredOnce = true;

  static void Describe(dw::TypeBuilder<MineSlasher>& type);

  void OnStart() override;
  void OnFrame(float deltaTime) override;

  /// Passes the axe and pickaxe strengths on to the hand.
  void SetSlashStrenght(int ss1, int ss2);
  /// One sweep ahead of the player; starts a swing when a node is in reach and the backpack has room.
  void SlashAction();
  /// Ends the running swing.
  void SlashRefresh();
};

}  // namespace dw::game
