/*
 * Rasterises signed-distance shapes into a square grey picture. Each Fill blends one shape over
 * the earlier ones, so call order decides what lies on top. Finish converts the float buffers to
 * 8-bit RGBA and leaves the canvas unchanged, so drawing can go on afterwards.
 */
#include "platform/ui/IconCanvas.h"

#include "platform/base/CodeLocation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace dw {

IconCanvas::IconCanvas(int size) : size_(size) {
  if (size < 1) Misuse("IconCanvas: size " + std::to_string(size) + " is not a picture; pass 1 or more");
  grey_.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0.0f);
  alpha_.assign(grey_.size(), 0.0f);
}

void IconCanvas::Fill(const Shape& shape, float grey, float alpha) {
  const float pixel = 1.0f / static_cast<float>(size_);
  for (int y = 0; y < size_; ++y) {
    for (int x = 0; x < size_; ++x) {
      // Samples at the pixel's middle: on a 4-pixel canvas, x = 0 gives 0.125.
      const Vec2 centre((static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel);
      // One pixel of soft edge, centred on the outline, is the anti-aliasing
      const float coverage = std::clamp(0.5f - shape(centre) / pixel, 0.0f, 1.0f) * alpha;
      if (coverage <= 0.0f) continue;
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x);
      // Grey is stored already multiplied by coverage: white at opacity 0.5 on an empty pixel
      // stores 0.5 in both buffers.
      grey_[i] = grey * coverage + grey_[i] * (1.0f - coverage);
      alpha_[i] = coverage + alpha_[i] * (1.0f - coverage);
    }
  }
}

ImageData IconCanvas::Finish() const {
  ImageData image;
  image.width = size_;
  image.height = size_;
  image.rgba.resize(grey_.size() * 4, 0);
  for (size_t i = 0; i < grey_.size(); ++i) {
    const float a = alpha_[i];
    // Undoes that multiplication, 0.5 / 0.5 giving full white again; untouched pixels would divide
    // by zero.
    const float g = a > 0.0f ? std::clamp(grey_[i] / a, 0.0f, 1.0f) : 0.0f;
    const auto level = static_cast<uint8_t>(std::lround(g * 255.0f));
    image.rgba[i * 4 + 0] = level;
    image.rgba[i * 4 + 1] = level;
    image.rgba[i * 4 + 2] = level;
    image.rgba[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
  }
  return image;
}

}  // namespace dw
