#pragma once

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

/// The ready-made outline drawn around an object's meshes (the player); shown while enabled.
class Outline : public Component {
 public:
  /// Fields: "color" (white), "width" (2 pixels).
  static void Describe(TypeBuilder<Outline>& type);

  /// Colour of the line.
  const Color& GetColor() const { return color_; }
  /// Recolours the line.
  void SetColor(Color color) { color_ = color; }
  /// Line width in pixels.
  float Width() const { return width_; }
  /// Changes the line width in pixels.
  void SetWidth(float pixels) { width_ = pixels; }

 private:
  Color color_;
  float width_ = 2.0f;
};

}  // namespace dw
