#pragma once
#include <string>

#include "platform/ui/UiElement.h"

namespace dw {

/// A line of text on the canvas, centred in its rectangle.
class UiText : public UiElement {
 public:
  /// Fields of `UiElement`, and "text" (""), "color" (white), "fontSize" (24 points), "outline" (0 points: a
  /// dark rim that wide round the letters). The letters are drawn at the screen's full density.
  static void Describe(TypeBuilder<UiText>& type);

  /// Replaces the text shown.
  void SetText(std::string text) { text_ = std::move(text); }
  /// The text shown.
  const std::string& Text() const { return text_; }
  /// Changes the letters' colour.
  void SetColor(Color color) { color_ = color; }
  /// The letters' colour.
  const Color& GetColor() const { return color_; }
  /// Height of the letters in points.
  int FontSize() const { return fontSize_; }
  /// Changes the height of the letters in points.
  void SetFontSize(int points) { fontSize_ = points; }
  /// Width of the dark rim round the letters in points (0: none).
  int Outline() const { return outline_; }
  /// Changes the rim's width; 0 takes it away.
  void SetOutline(int points) { outline_ = points; }

 private:
  std::string text_;
  Color color_;
  int fontSize_ = 24;
  int outline_ = 0;
};

}  // namespace dw
