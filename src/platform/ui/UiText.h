#pragma once
#include <string>

#include "platform/ui/UiElement.h"

namespace dw {

/// A line of text on the canvas, centred in its rectangle.
class UiText : public UiElement {
 public:
  /// Fields of `UiElement`, and "text" (""), "color" (white), "fontSize" (24 px), "outline" (0 px: a dark
  /// rim that many pixels wide round the letters).
  static void Describe(TypeBuilder<UiText>& type);

  /// Replaces the text shown.
  void SetText(std::string text) { text_ = std::move(text); }
  /// The text shown.
  const std::string& Text() const { return text_; }
  /// Changes the letters' colour.
  void SetColor(Color color) { color_ = color; }
  /// The letters' colour.
  const Color& GetColor() const { return color_; }
  /// Height of the letters in pixels.
  int FontSize() const { return fontSize_; }
  /// Changes the height of the letters in pixels.
  void SetFontSize(int pixels) { fontSize_ = pixels; }
  /// Width of the dark rim round the letters in pixels (0: none).
  int Outline() const { return outline_; }
  /// Changes the rim's width; 0 takes it away.
  void SetOutline(int pixels) { outline_ = pixels; }

 private:
  std::string text_;
  Color color_;
  int fontSize_ = 24;
  int outline_ = 0;
};

}  // namespace dw
