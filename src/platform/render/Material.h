#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/object/Asset.h"
#include "platform/base/Math.h"

namespace dw {

class AssetCache;

/// A surface look shared by renderers: `{"color": "#8b5a2b"}` under assets/materials/.
/// Renderers copy its colour into colours of their own, so recolouring one object never recolours another.
class Material : public Asset {
 public:
  /// Base colour (white when the file gives none).
  Color color;

  /// Reads a material file; throws `LoadError` naming `path` and the field at fault.
  static std::shared_ptr<Material> Read(const std::filesystem::path& file, const std::string& path);
  /// Makes `assets` read material files with `Read`.
  static void InstallLoader(AssetCache& assets);
};

}  // namespace dw
