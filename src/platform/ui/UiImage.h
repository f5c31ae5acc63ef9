#pragma once
#include <memory>

#include "platform/ui/Sprite.h"
#include "platform/ui/UiElement.h"

namespace dw {

/// A picture on the canvas: a sprite tinted with a colour, optionally partly filled (bars, radial timers).
class UiImage : public UiElement {
 public:
  /// Fields of `UiElement`, and "sprite" (asset path or null: a plain rectangle), "color" (white),
  /// "fillAmount" (1.0, from 0 to 1).
  static void Describe(TypeBuilder<UiImage>& type);

  /// Shows another sprite (nullptr: a plain rectangle).
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  /// The sprite drawn, or nullptr for a plain rectangle.
  const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
  /// Changes the tint.
  void SetColor(Color color) { color_ = color; }
  /// The tint.
  const Color& GetColor() const { return color_; }
  /// Sets the filled part, clamped to 0..1.
  void SetFillAmount(float amount);
  /// The filled part, 0..1.
  float FillAmount() const { return fillAmount_; }

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_;
  float fillAmount_ = 1.0f;
};

}  // namespace dw
