#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "stock/StockType.h"

namespace dw::game {

/// One resource item in the world (log, board, stone, iron bar); its kind is set by swapping mesh and material.
class Stock final : public dw::Component {
 public:
  /// The item's current kind (values outside the four kinds are kept as given and drawn as iron).
  StockType stockType = StockType::Wood;
  /// The item's current state: loose, carried, or anywhere else.
  StockStatus stockStatus = StockStatus::None;

  /// Fields a template may set: "stockType", "stockStatus".
  static void Describe(dw::TypeBuilder<Stock>& type);

  /// Sets the item's state.
  void SetStatus(StockStatus status);
  /// Gives the item another kind: its mesh and material come from the stock configuration.
  void ConvertStock(StockType type);
};

}  // namespace dw::game
