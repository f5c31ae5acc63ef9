#pragma once
#include <array>
#include <list>
#include <map>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "stock/Stock.h"
#include "stock/StockType.h"

namespace dw {
class Collider;
class SceneObject;
}  // namespace dw

namespace dw::game {

class BackpackAnimator;

/// The stack of carried stock items on the player's back, sorted by kind, one fixed slot per item.
/// "No stock" (nothing of the asked kind is carried) is the value `NoStock`, an empty reference.
class Backpack : public dw::Component {
 public:
  /// Number of precomputed slots, and so the largest capacity.
  static constexpr int stockFixedLength = 200;
  /// Height of one column of slots.
  static constexpr int kColumnHeight = 10;

  /// The object on the player's back that carried items hang from.
  dw::Ref<dw::SceneObject> backPackObject;
  /// Capacity: the most items carried at once.
  int MaxStock = 10;
  /// Items per line, kept for the editor; the slot grid uses columns of 10.
  int StockPerLine = 10;
  /// Carried items in stack order: Wood, Board, Rock, Iron, each group in order of arrival.
  std::list<dw::Ref<Stock>> stockList;
  /// Local height base of a column.
  float startY = 0.75f;
  /// Height between slots of a column.
  float increaseY = 0.25f;
  /// Local depth of the first column.
  float startZ = 0.0f;
  /// Distance between columns, towards negative local z.
  float increaseZ = 0.25f;
  /// Scratch counter of the slot passes.
  int counter = 0;
  /// The last loose item touched.
  dw::Ref<Stock> temp;
  /// Carried items per kind; always holds all four kinds.
  std::map<StockType, int> countDictionary{
      {StockType::Wood, 0}, {StockType::Board, 0}, {StockType::Rock, 0}, {StockType::Iron, 0}};
  /// stockIndexes[k]: number of carried items of kind index k or lower.
  std::array<int, 4> stockIndexes{0, 0, 0, 0};
  /// The slots, in the backpack object's local space; slot i holds the item at list position i.
  std::array<dw::Vec3, stockFixedLength> stockFixedPositions{};
  /// The flight animator on the same object.
  dw::Ref<BackpackAnimator> backpackAnimator;

  /// Fields a scene may set: "backPackObject", "MaxStock", "StockPerLine", "startY", "increaseY", "startZ",
  /// "increaseZ".
  static void Describe(dw::TypeBuilder<Backpack>& type);

  /// What `CheckStock`, `GiveStock` and `GetAnyStock` answer when no such item is carried; compare with `==`.
  static inline const dw::Ref<Stock> NoStock{};

  /// Computes the slots, zeroes the counts and reads the capacity.
  void OnStart() override;
  /// Picks up loose items tagged "Stock"; an "Enemy" sends the player back to the spawn point.
  void OnTriggerEnter(dw::Collider& other) override;

  /// Takes one item into the stack and flies it to its slot; false (nothing changed) when full.
  bool GetStock(Stock& stock);
  /// Gives away the earliest carried item of `type`, flying it to the world `position`; no stock when none.
  dw::Ref<Stock> GiveStock(StockType type, dw::Vec3 position);
  /// The earliest carried item of `type`, or no stock; changes nothing.
  dw::Ref<Stock> CheckStock(StockType type) const;
  /// The item at the bottom of the stack, or no stock when the backpack is empty.
  dw::Ref<Stock> GetAnyStock() const;
  /// Whether another item fits.
  bool CheckFreeSpace() const;
  /// Reads the capacity for the stored backpack level.
  void RefreshMaxStock();
  /// Returns every carried item to the pool.
  void EmptyBackpack();

  /// Kind index of a kind: Board 1, Rock 2, Iron 3, Wood and anything else 0.
  int GetIndexOfType(StockType type) const;
  /// List position of the last carried item whose kind index is at most that of `type`, or -1.
  int GetPushingPosition(StockType type) const;
  /// Adds `increaseVal` to the kind boundaries from `type`'s kind index up.
  void UpdateStockIndexes(StockType type, int increaseVal);
  /// The list node at position `len`.
  std::list<dw::Ref<Stock>>::iterator GetIndexAt(int len);
  /// Shows `i` on the HUD counter of `type`.
  void RefreshStockInterface(StockType type, int i);
  /// Snaps every item at position `start` or later to its slot; returns start - 1.
  int RefreshStockPositions(int start);
};

}  // namespace dw::game
