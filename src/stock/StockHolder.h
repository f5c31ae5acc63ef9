#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class SceneObject;
}  // namespace dw

namespace dw::game {

class Stock;

/// The rack at a converter's input: shows as many decorative items as the converter's deposit holds.
class StockHolder : public dw::Component {
 public:
  /// Marker whose local position is the base of the rack's grid.
  dw::Ref<dw::SceneObject> startPos;
  /// Distance between neighbouring items of a row, along local z.
  float increaseZ = 1.0f;
  /// Height between rows, along local y.
  float increaseY = 0.25f;
  /// Items per row.
  static constexpr int maxLineLenght = 5;
  /// Items on the rack in the order they were laid; list position i is grid position i.
  std::vector<dw::Ref<dw::SceneObject>> stockObjects;
  /// Kind shown on the rack.
  StockType stockType = StockType::Wood;
  /// Number of items the rack should show.
  int filledStock = 0;
  /// The item being laid.
  dw::Ref<Stock> temp;

  /// Fields a scene may set (spacing, marker, kind, count); "CheckStockList" may be called by name.
  static void Describe(dw::TypeBuilder<StockHolder>& type);

  /// Sets the kind shown and starts a new, empty item list.
  void SetValues(StockType type);
  /// Follows a new deposit count: one step now and one more 0.5 s later.
  void RefreshFilledStock(int stock);
  /// Moves the rack one item towards `filledStock`.
  void CheckStockList();
  /// Local position of grid position `index`.
  dw::Vec3 CalculatePos(int index);
  /// Appends `obj` and returns its grid position.
  int AddToList(dw::SceneObject& obj);
  /// Returns the most recently laid item to the pool.
  void RemoveFromList();
  /// Number of items on the rack.
  int GetStockListCount() const;
};

}  // namespace dw::game
