/*
 * Owns the pool of stock items and binds the manager to the objects of the current level scene.
 * PrepareMechanics refills the pool at once, while the binding waits in a routine until the player
 * exists. Items are taken from the front of the pool and come back at the end, inactive and
 * without a parent. Calls that use the player, backpack or camera need the binding to have
 * finished.
 */
#include "stock/MechanicManager.h"

#include <stdexcept>
#include <string>

#include "core/HCService.h"
#include "harvest/MineSlasher.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/camera/VirtualCamera.h"
#include "player/SkinChanger.h"
#include "stock/Backpack.h"
#include "stock/Stock.h"

namespace dw::game {

namespace {

// The level scene must hold one active object of each tag the binding needs
dw::SceneObject& RequireTagged(dw::Engine& engine, const char* tag) {
  dw::SceneObject* found = engine.FindWithTag(tag);
  if (found == nullptr) {
    throw dw::MissingReference(std::string("the level scene has no active object tagged \"") + tag + "\"");
  }
  return *found;
}

// Runs on the caller's scheduler, so it holds the manager weakly
dw::Routine CameraFocus(dw::Ref<MechanicManager> self, dw::Ref<dw::SceneObject> gmj) {
  self->vcam->SetFollow(gmj);
  self->vcam->SetLookAt(gmj);
  // The camera stays on the target for 1.6 seconds before it follows the player again.
  co_await dw::WaitSeconds{1.6};
  self->vcam->SetFollow(self->playerObject);
  self->vcam->SetLookAt(self->playerObject);
}

}  // namespace

void MechanicManager::Describe(dw::TypeBuilder<MechanicManager>& type) {
  type.Field("stock_prefab", &MechanicManager::stock_prefab);
}

void MechanicManager::PrepareMechanics() {
  StartRoutine(loadObjectFromScene(), "loadObjectFromScene");
  // The old items belong to the previous level scene and go with it
  stockList.clear();
  for (int i = 0; i < kPoolSize; ++i) CreateNewStock();
}

dw::Routine MechanicManager::loadObjectFromScene() {
  // The level scene may not be loaded yet, so the tagged lookups below, which throw when an object
  // is absent, wait for the player to appear.
  co_await dw::WaitUntil{[this] { return GetEngine().FindWithTag("Player") != nullptr; }};
  dw::Engine& engine = GetEngine();
  SpawnPoint = RequireTagged(engine, "SpawnPoint").transform.Position();
  dw::SceneObject& player = RequireTagged(engine, "Player");
  playerObject = &player;
  vcam = RequireTagged(engine, "CMvcam").GetComponent<dw::VirtualCamera>();
  backpack = player.GetComponent<Backpack>();
  mineSlasher = player.GetComponent<MineSlasher>();
  skinChanger = player.GetComponent<SkinChanger>();
  HCService::instance->dataService->RefreshSlashStrength();
  levelManager = engine.FindObjectOfType<LevelManager>();
  levelManager->PrepareLevel();
  skinChanger->LoadColor();
}

dw::SceneObject& MechanicManager::CreateNewStock() {
  if (!stock_prefab) {
    throw std::logic_error("MechanicManager has no stock_prefab: set it to the stock item template (templates/Stock.json)");
  }
  dw::SceneObject& item = GetEngine().Instantiate(*stock_prefab);
  Stock* stock = item.GetComponent<Stock>();
  if (stock == nullptr) {
    // Destroys the unusable instance before throwing, so that it does not stay behind in the
    // scene.
    GetEngine().Destroy(item);
    throw std::logic_error("the stock_prefab '" + stock_prefab->Path() + "' has no Stock component on its root: add one");
  }
  stock->SetStatus(StockStatus::None);
  item.SetActive(false);
  stockList.emplace_back(&item);
  return item;
}

dw::SceneObject& MechanicManager::GetStock() {
  for (;;) {
    // Topping up first means the list is never empty when its front is read. The new item joins
    // the end, so older ones are used first, and each pass that meets a dead reference drops it.
    if (stockList.size() <= static_cast<size_t>(kTopUpBelow)) CreateNewStock();
    dw::Ref<dw::SceneObject> item = stockList.front();
    stockList.pop_front();
    // An item whose scene has gone cannot be handed out again
    if (item) return *item;
  }
}

void MechanicManager::ReturnStock(Stock& stock) {
  dw::SceneObject& item = stock.Owner();
  // Detached so that the pooled item no longer hangs from the backpack. There is no check for
  // duplicates: an item returned twice would be listed twice and could be handed out to two users.
  item.SetParent(nullptr, true);
  item.SetActive(false);
  stockList.emplace_back(&item);
}

void MechanicManager::GetStockToBackPack(StockType stockType, dw::Vec3 startPosition) {
  dw::SceneObject& item = GetStock();
  // Position and kind are set before the pick-up, because the flight starts from the item's
  // current place and the backpack sorts it by kind.
  item.transform.SetPosition(startPosition);
  Stock* stock = item.GetComponent<Stock>();
  stock->ConvertStock(stockType);
  // A full backpack refuses it; the item goes back rather than being lost to the pool
  if (!backpack->GetStock(*stock)) ReturnStock(*stock);
}

void MechanicManager::MovePlayerToSpawn() {
  playerObject->transform.SetPosition(SpawnPoint);
  // Being sent back costs the player the whole load, which returns to the pool.
  backpack->EmptyBackpack();
}

dw::Routine MechanicManager::CameraLookAt(dw::Ref<dw::SceneObject> gmj) {
  // Only creates the routine; the caller has to start it.
  return CameraFocus(dw::Ref<MechanicManager>(this), std::move(gmj));
}

}  // namespace dw::game
