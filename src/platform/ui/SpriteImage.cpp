/*
 * Turns a sprite into a square picture, from its image file when it names one and otherwise from a
 * painted icon. The file path takes precedence: a file that cannot be read raises an error and
 * never falls back to the icon. A loaded picture is resampled and centred by `FitSquare`, while an
 * icon is painted at the requested size and returned as it is.
 */
#include "platform/ui/SpriteImage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/base/CodeLocation.h"
#include "platform/base/LoadError.h"
#include "platform/object/Registry.h"
#include "platform/seams/Platform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteIcons.h"

namespace dw {
namespace {

/// Fits a picture into a transparent square, keeping its proportions, with a box filter when
/// shrinking so a large file stays smooth.
ImageData FitSquare(const ImageData& source, int size) {
  ImageData out;
  out.width = size;
  out.height = size;
  out.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 0);
  // The longer side fills the square and the shorter is centred: a 200x100 source at size 50 gets
  // scale 0.25, is drawn 50x25 and starts at top 12.5.
  const float scale = static_cast<float>(size) / static_cast<float>(std::max(source.width, source.height));
  const float drawnW = static_cast<float>(source.width) * scale;
  const float drawnH = static_cast<float>(source.height) * scale;
  const float left = (static_cast<float>(size) - drawnW) * 0.5f;
  const float top = (static_cast<float>(size) - drawnH) * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The source area under this output pixel
      const float x0 = (static_cast<float>(x) - left) / scale;
      const float y0 = (static_cast<float>(y) - top) / scale;
      const float x1 = x0 + 1.0f / scale;
      const float y1 = y0 + 1.0f / scale;
      const int sx0 = std::max(0, static_cast<int>(std::floor(x0)));
      const int sy0 = std::max(0, static_cast<int>(std::floor(y0)));
      // At least one source pixel is taken, so enlarging, where the area is narrower than a pixel,
      // still finds a colour.
      const int sx1 = std::min(source.width, std::max(sx0 + 1, static_cast<int>(std::ceil(x1))));
      const int sy1 = std::min(source.height, std::max(sy0 + 1, static_cast<int>(std::ceil(y1))));
      // Outside the drawn area the pixel stays transparent; going on would leave `count` at 0 and
      // divide by it below.
      if (x1 <= 0.0f || y1 <= 0.0f || x0 >= static_cast<float>(source.width) || y0 >= static_cast<float>(source.height)) continue;
      float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      float count = 0.0f;
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          const uint8_t* px = &source.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(source.width) + static_cast<size_t>(sx)) * 4];
          // Colours weighted by alpha so transparent pixels do not darken edges
          const float a = static_cast<float>(px[3]);
          sum[0] += static_cast<float>(px[0]) * a;
          sum[1] += static_cast<float>(px[1]) * a;
          sum[2] += static_cast<float>(px[2]) * a;
          sum[3] += a;
          count += 1.0f;
        }
      }
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
      if (sum[3] > 0.0f) {
        for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(sum[k] / sum[3], 0.0f, 255.0f)));
      }
      // Alpha is a plain average over the pixels read: one opaque and one clear pixel give 128,
      // while the colour stays that of the opaque one.
      o[3] = static_cast<uint8_t>(std::lround(std::clamp(sum[3] / count, 0.0f, 255.0f)));
    }
  }
  return out;
}

}  // namespace

ImageData BuildSpriteImage(const Sprite& sprite, int size, const Registry& registry,
                           const std::filesystem::path& assetsDir, Platform& platform) {
  if (size < 1) Misuse("BuildSpriteImage: size " + std::to_string(size) + " is not a picture; pass 1 or more");
  if (!sprite.ImagePath().empty()) {
    std::string error;
    const std::optional<ImageData> file = platform.LoadImage(assetsDir / sprite.ImagePath(), error);
    // A picture without width or height is refused here because `FitSquare` divides by the longer
    // side.
    if (!file || file->width < 1 || file->height < 1) {
      throw LoadError(sprite.Path(), "", "image", "cannot read '" + sprite.ImagePath() + "': " + error);
    }
    return FitSquare(*file, size);
  }
  std::optional<ImageData> icon = DrawSpriteIcon(registry, sprite.Icon(), size);
  if (!icon) {
    std::string known;
    // The message lists every registered painter name, so a misspelt icon can be corrected from
    // the error alone.
    for (const std::string& name : registry.SpritePainterNames()) known += (known.empty() ? "" : ", ") + name;
    throw LoadError(sprite.Path(), "", "icon", "unknown icon '" + sprite.Icon() + "' (known: " + known + ")");
  }
  return std::move(*icon);
}

}  // namespace dw
