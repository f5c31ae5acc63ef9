/*
 * Turns a JSON material file into a shared Material and registers that reader with the asset
 * cache. An unknown key is an error, so a misspelt "color" cannot quietly leave the surface white.
 */
#include "platform/render/Material.h"

#include "platform/object/AssetCache.h"
#include "platform/object/FieldCodec.h"
#include "platform/base/JsonFile.h"

namespace dw {

std::shared_ptr<Material> Material::Read(const std::filesystem::path& file, const std::string& path) {
  const Json document = ReadJsonFile(file, path, kMaterialFiles);
  LoadContext context;
  context.file = path;
  if (!document.is_object()) context.Fail("expected {\"color\": \"#rrggbb\"}");
  auto material = std::make_shared<Material>();
  for (auto it = document.begin(); it != document.end(); ++it) {
    // Set before the key is judged, so both failures below name it; an empty object skips the loop
    // and keeps the default colour.
    context.field = it.key();
    if (it.key() != "color") context.Fail("unknown key of a material (it has \"color\")");
    FieldCodec<Color>::Read(it.value(), material->color, context);
  }
  return material;
}

void Material::InstallLoader(AssetCache& assets) {
  assets.SetLoader(typeid(Material), [](const std::filesystem::path& file, const std::string& path) {
    return std::shared_ptr<Asset>(Read(file, path));
  });
}

}  // namespace dw
