#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace dw {

class Platform;
class Registry;
class Sprite;

/// An 8-bit RGBA picture, rows from the top, straight (not premultiplied) alpha.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// Draws a sprite into a square picture of `size` pixels: its image file under `assetsDir` (read by
/// `platform`) when it has one, else the sprite painter of its icon's name in `registry`; untinted (the
/// renderer multiplies by the sprite's and the element's colours). Throws `LoadError` naming the sprite
/// for an unknown icon or a bad file.
ImageData BuildSpriteImage(const Sprite& sprite, int size, const Registry& registry,
                           const std::filesystem::path& assetsDir, Platform& platform);

/// Writes a picture as a PNG file; false (with one error line) when the file cannot be written.
bool WritePng(const ImageData& image, const std::filesystem::path& file);

}  // namespace dw
