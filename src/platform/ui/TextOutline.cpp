#include "platform/ui/TextOutline.h"

#include <algorithm>
#include <cstddef>

namespace dw {

ImageData OutlineText(const ImageData& text, int radius) {
  if (radius <= 0 || text.width <= 0 || text.height <= 0) return text;
  ImageData out;
  out.width = text.width + 2 * radius;
  out.height = text.height + 2 * radius;
  out.rgba.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4, 0);
  auto alphaAt = [&text](int x, int y) -> int {
    if (x < 0 || y < 0 || x >= text.width || y >= text.height) return 0;
    return text.rgba[(static_cast<size_t>(y) * static_cast<size_t>(text.width) + static_cast<size_t>(x)) * 4 + 3];
  };
  const int reach = radius * radius;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const int sx = x - radius;
      const int sy = y - radius;
      // The rim is the letters' coverage grown by a round pen; the letters go on top of it
      int rim = 0;
      for (int dy = -radius; dy <= radius && rim < 255; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          if (dx * dx + dy * dy <= reach) rim = std::max(rim, alphaAt(sx + dx, sy + dy));
        }
      }
      const int letter = alphaAt(sx, sy);
      const int alpha = std::max(rim, letter);
      uint8_t* pixel = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) * 4];
      // Straight alpha: the colour is white where the letter covers the pixel, fading to the rim's dark
      const int shade = alpha == 0 ? 0 : 255 * letter / alpha;
      const int value = 24 + (255 - 24) * shade / 255;
      pixel[0] = static_cast<uint8_t>(value);
      pixel[1] = static_cast<uint8_t>(value);
      pixel[2] = static_cast<uint8_t>(value);
      pixel[3] = static_cast<uint8_t>(alpha);
    }
  }
  return out;
}

}  // namespace dw
