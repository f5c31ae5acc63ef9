#pragma once
#include <deque>
#include <memory>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"
#include "stock/StockType.h"

namespace dw {
class ObjectTemplate;
class SceneObject;
class VirtualCamera;
}  // namespace dw

namespace dw::game {

class Backpack;
class MineSlasher;
class LevelManager;
class SkinChanger;
class Stock;

/// Keeps the pool of stock items and binds the level's player, spawn point and follow camera.
class MechanicManager : public dw::Component {
 public:
  /// Number of items made for the pool at each level start.
  static constexpr int kPoolSize = 30;
  /// The pool is topped up by one item when a draw finds this many or fewer.
  static constexpr int kTopUpBelow = 2;

  /// Template of one stock item.
  std::shared_ptr<dw::ObjectTemplate> stock_prefab;
  /// The player's backpack, bound at level start.
  dw::Ref<Backpack> backpack;
  /// The player's slash detection, bound at level start.
  dw::Ref<MineSlasher> mineSlasher;
  /// The level's chain manager, bound at level start.
  dw::Ref<LevelManager> levelManager;
  /// The player's scene object, bound at level start.
  dw::Ref<dw::SceneObject> playerObject;
  /// The camera that follows the player, bound at level start.
  dw::Ref<dw::VirtualCamera> vcam;
  /// The pool: inactive stock items, oldest first.
  std::deque<dw::Ref<dw::SceneObject>> stockList;
  /// Where the player is sent back to.
  dw::Vec3 SpawnPoint{0.0f, 0.0f, 0.0f};
  /// The player's skin, bound at level start.
  dw::Ref<SkinChanger> skinChanger;

  /// Fields a scene may set: "stock_prefab".
  static void Describe(dw::TypeBuilder<MechanicManager>& type);

  /// Called once a level scene is active: starts the scene binding and refills the pool.
  void PrepareMechanics();
  /// Waits for the level's player, then binds player, spawn point, camera, tools, skin and level.
  dw::Routine loadObjectFromScene();
  /// Makes one inactive pooled item in the active scene and returns it.
  dw::SceneObject& CreateNewStock();
  /// Takes the oldest pooled item (inactive, unparented); the caller places and activates it.
  dw::SceneObject& GetStock();
  /// Puts an item back in the pool: unparented (world placement kept) and inactive; status untouched.
  void ReturnStock(Stock& stock);
  /// Makes a pooled item of `stockType` at `startPosition` and hands it to the backpack.
  void GetStockToBackPack(StockType stockType, dw::Vec3 startPosition);
  /// Sends the player to the spawn point and empties the backpack.
  void MovePlayerToSpawn();
  /// A routine that points the camera at `gmj` for 1.6 s, then back at the player; the caller runs it.
  dw::Routine CameraLookAt(dw::Ref<dw::SceneObject> gmj);
};

}  // namespace dw::game
