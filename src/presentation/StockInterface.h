#pragma once
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class UiText;
class UiImage;
}  // namespace dw

namespace dw::game {

/// One HUD counter: how many items of one kind the backpack holds.
class StockInterface : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<StockInterface>& type);

  /// Shows the count.
  dw::Ref<dw::UiText> text;
  /// Shows the kind's sprite.
  dw::Ref<dw::UiImage> image;
  /// Whether the counter is marked online.
  bool isActive = false;

  /// Marks the counter online or offline and shows or hides it.
  void SetOnline(bool b);
  /// Shows the counter with the number `i`.
  void SetText(int i);
  /// Gives the counter the sprite of a stock kind.
  void SetImage(StockType type);
};

}  // namespace dw::game
