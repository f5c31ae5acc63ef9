#pragma once
#include <filesystem>

#include "platform/base/ImageData.h"

namespace dw {

class Platform;
class Registry;
class Sprite;

/// Draws a sprite into a square picture of `size` pixels: its image file under `assetsDir` (read by
/// `platform`) when it has one, else the sprite painter of its icon's name in `registry`; untinted (the
/// renderer multiplies by the sprite's and the element's colours). Throws `LoadError` naming the sprite
/// for an unknown icon or a bad file.
ImageData BuildSpriteImage(const Sprite& sprite, int size, const Registry& registry,
                           const std::filesystem::path& assetsDir, Platform& platform);

}  // namespace dw
