#pragma once
#include <functional>
#include <vector>

#include "platform/base/ImageData.h"
#include "platform/base/Math.h"

namespace dw {

/// A square drawing surface for procedural icons: shapes given as signed distances in unit
/// coordinates (0..1 across, y down, negative inside) are laid over each other with smooth edges.
class IconCanvas {
 public:
  /// Signed distance from a point in unit coordinates to a shape's edge, negative inside.
  using Shape = std::function<float(Vec2)>;

  /// A transparent canvas of `size` by `size` pixels; throws std::logic_error for a size below 1.
  explicit IconCanvas(int size);

  /// Lays a shape over what is drawn, in a grey level (1 = white) at an opacity.
  void Fill(const Shape& shape, float grey, float alpha = 1.0f);
  /// The picture drawn so far, straight alpha.
  ImageData Finish() const;

 private:
  int size_ = 0;
  /// Premultiplied grey and alpha per pixel.
  std::vector<float> grey_;
  std::vector<float> alpha_;
};

}  // namespace dw
