#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/object/Asset.h"
#include "platform/base/Math.h"

namespace dw {

class AssetCache;

/// A picture for the user interface: `{"icon": "wood", "color": "#c08040", "image": "sprites/wood.png"}`
/// under assets/sprites/. The renderer draws the image file when there is one, else the procedural
/// icon of that name, tinted with the colour. At least one of "icon" and "image" is given.
class Sprite : public Asset {
 public:
  /// Name of the procedural icon; may be empty when an image is given.
  const std::string& Icon() const { return icon_; }
  /// Tint (white when the file gives none).
  const Color& GetColor() const { return color_; }
  /// Image file under the assets folder; empty when the icon is drawn.
  const std::string& ImagePath() const { return imagePath_; }

  /// Reads a sprite file; throws `LoadError` naming `path` and the field at fault.
  static std::shared_ptr<Sprite> Read(const std::filesystem::path& file, const std::string& path, const AssetCache& assets);
  /// Makes `assets` read sprite files with `Read`.
  static void InstallLoader(AssetCache& assets);

 private:
  std::string icon_;
  Color color_;
  std::string imagePath_;
};

}  // namespace dw
