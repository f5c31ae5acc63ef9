/*
 * Keeps the carried items in one list grouped by kind, where an item's list position is also the
 * number of its slot on the player's back. A pick-up inserts the item at the end of its group,
 * moves later items up and starts its flight; giving one away removes it, flies it out and closes
 * the gap. The list, the counts per kind and the running totals must change together, because
 * insertion points come from the totals. OnStart has to run before the first pick-up, since it
 * finds the animator and fills the slots.
 */
#include "stock/Backpack.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/physics/Collider.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "presentation/UIService.h"
#include "stock/BackpackAnimator.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "stock/Stockpile.h"

namespace dw::game {

void Backpack::Describe(dw::TypeBuilder<Backpack>& type) {
  // A scene's MaxStock holds only until OnStart, where the limit for the backpack level replaces
  // it.
  type.Field("backPackObject", &Backpack::backPackObject)
      .Field("MaxStock", &Backpack::MaxStock)
      .Field("StockPerLine", &Backpack::StockPerLine)
      .Field("startY", &Backpack::startY)
      .Field("increaseY", &Backpack::increaseY)
      .Field("startZ", &Backpack::startZ)
      .Field("increaseZ", &Backpack::increaseZ);
}

void Backpack::OnStart() {
  backpackAnimator = Owner().GetComponent<BackpackAnimator>();
  stockIndexes.fill(0);
  // Starting one step low puts the first slot below startY: with the default values a column runs
  // from 0.5 to 2.75, and slot 10 begins again at 0.5 with z at -0.25.
  float y = startY - increaseY;
  float z = startZ;
  int c = 0;
  for (dw::Vec3& slot : stockFixedPositions) {
    ++c;
    slot = dw::Vec3(0.0f, y, z);
    if (c == kColumnHeight) {
      y = startY - increaseY;
      z -= increaseZ;
      c = 0;
    } else {
      y += increaseY;
    }
  }
  countDictionary = {{StockType::Wood, 0}, {StockType::Board, 0}, {StockType::Rock, 0}, {StockType::Iron, 0}};
  RefreshMaxStock();
}

void Backpack::OnTriggerEnter(dw::Collider& other) {
  dw::SceneObject& touched = other.Owner();
  if (touched.CompareTag("Stock")) {
    temp = touched.GetComponent<Stock>();
    // Room is checked before the pile is touched, so an item that cannot be carried stays on its
    // pile's list.
    if (!temp || temp->stockStatus != StockStatus::Idle || !CheckFreeSpace()) return;
    dw::SceneObject* parent = touched.Parent();
    if (parent != nullptr && parent->CompareTag("Stockpile")) {
      if (Stockpile* pile = parent->GetComponent<Stockpile>()) pile->RemoveFromList(touched);
    }
    GetStock(*temp);
  } else if (touched.CompareTag("Enemy")) {
    HCService::instance->mechanicManager->MovePlayerToSpawn();
  }
}

bool Backpack::GetStock(Stock& stock) {
  const int length = static_cast<int>(stockList.size());
  if (length >= MaxStock || length >= stockFixedLength) return false;
  // A backpack missing its parts fails here, before anything changes
  dw::SceneObject& pack = *backPackObject;
  BackpackAnimator& animator = *backpackAnimator;
  const StockType t = stock.stockType;
  const int k = GetIndexOfType(t);
  countDictionary[t] += 1;
  RefreshStockInterface(t, countDictionary[t]);

  // The item starts its flight from where it was
  dw::SceneObject& item = stock.Owner();
  item.SetActive(true);
  item.SetParent(&pack, true);

  // The new item becomes the last of its kind's group
  if (stockList.empty()) {
    stockList.emplace_back(&stock);
  } else {
    // With Wood, Wood, Board, Iron the totals are {2, 3, 3, 4}; a Rock gets p = 2, the Board, and
    // goes in right after it at position 3. A p of -1 means that nothing carried sorts before the
    // new item.
    const int p = GetPushingPosition(t);
    if (p == -1) {
      stockList.emplace_front(&stock);
    } else {
      stockList.emplace(std::next(GetIndexAt(p)), &stock);
    }
  }
  UpdateStockIndexes(t, +1);
  stock.stockStatus = StockStatus::Carry;

  // The totals already include the new item, so s is the position just behind it and only later
  // items snap. For that Rock s is 4: the Iron moves to slot 4, and the call returns 3, the slot
  // the Rock flies to.
  const int s = stockIndexes[static_cast<size_t>(k)];
  const int position = RefreshStockPositions(s);
  animator.AddObject(item, stockFixedPositions.at(static_cast<size_t>(position)), false);
  if (static_cast<int>(stockList.size()) >= MaxStock) HCService::instance->uiService->SetBackpack(true);
  return true;
}

dw::Ref<Stock> Backpack::GiveStock(StockType type, dw::Vec3 position) {
  dw::Ref<Stock> s = CheckStock(type);
  if (s == NoStock) return s;
  BackpackAnimator& animator = *backpackAnimator;
  dw::SceneObject& item = s->Owner();
  item.SetParent(nullptr, true);
  countDictionary[type] -= 1;
  RefreshStockInterface(type, countDictionary[type]);
  UpdateStockIndexes(type, -1);
  stockList.erase(std::find(stockList.begin(), stockList.end(), s));
  // None instead of Idle stops OnTriggerEnter from picking the item up again on its way out.
  s->stockStatus = StockStatus::None;
  animator.AddObject(item, position, true);
  // The gap closes at once
  RefreshStockPositions(0);
  if (static_cast<int>(stockList.size()) < MaxStock) HCService::instance->uiService->SetBackpack(false);
  return s;
}

dw::Ref<Stock> Backpack::CheckStock(StockType type) const {
  for (const dw::Ref<Stock>& stock : stockList) {
    if (stock && stock->stockType == type) return stock;
  }
  return NoStock;
}

dw::Ref<Stock> Backpack::GetAnyStock() const {
  if (stockList.empty()) return NoStock;
  return stockList.front();
}

bool Backpack::CheckFreeSpace() const { return static_cast<int>(stockList.size()) < MaxStock; }

void Backpack::RefreshMaxStock() {
  const int limit = HCService::Players().GetBackpackLimit(HCService::instance->dataService->BackpackLevel);
  // There are only so many slots
  MaxStock = std::min(limit, stockFixedLength);
}

void Backpack::EmptyBackpack() {
  // Kinds are gathered while the items are still listed, so that each affected HUD counter is
  // cleared once, however many items of that kind were carried.
  std::vector<StockType> kinds;
  for (const dw::Ref<Stock>& stock : stockList) {
    if (!stock) continue;
    if (std::find(kinds.begin(), kinds.end(), stock->stockType) == kinds.end()) kinds.push_back(stock->stockType);
    HCService::instance->mechanicManager->ReturnStock(*stock);
  }
  countDictionary = {{StockType::Wood, 0}, {StockType::Board, 0}, {StockType::Rock, 0}, {StockType::Iron, 0}};
  for (StockType kind : kinds) RefreshStockInterface(kind, 0);
  stockIndexes.fill(0);
  stockList.clear();
  HCService::instance->uiService->SetBackpack(false);
}

int Backpack::GetIndexOfType(StockType type) const {
  switch (type) {
    case StockType::Board: return 1;
    case StockType::Rock: return 2;
    case StockType::Iron: return 3;
    default: return 0;
  }
}

int Backpack::GetPushingPosition(StockType type) const {
  return stockIndexes[static_cast<size_t>(GetIndexOfType(type))] - 1;
}

// Each total covers its own kind and all lower ones, so one more Board turns {2, 2, 2, 3} into {2,
// 3, 3, 4}.
void Backpack::UpdateStockIndexes(StockType type, int increaseVal) {
  for (size_t k = static_cast<size_t>(GetIndexOfType(type)); k < stockIndexes.size(); ++k) stockIndexes[k] += increaseVal;
}

std::list<dw::Ref<Stock>>::iterator Backpack::GetIndexAt(int len) {
  auto node = stockList.begin();
  for (int i = 0; i < len && node != stockList.end(); ++i) ++node;
  return node;
}

void Backpack::RefreshStockInterface(StockType type, int i) { HCService::instance->uiService->StockPickedUI(type, i); }

int Backpack::RefreshStockPositions(int start) {
  counter = 0;
  for (const dw::Ref<Stock>& stock : stockList) {
    if (counter >= start && stock) {
      dw::Transform& placement = stock->Owner().transform;
      placement.SetLocalPosition(stockFixedPositions.at(static_cast<size_t>(counter)));
      placement.SetLocalRotation(dw::math::Identity());
    }
    // Empty references are counted too, which keeps slot number and list position equal.
    ++counter;
  }
  return start - 1;
}

}  // namespace dw::game
