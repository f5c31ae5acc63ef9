/*
 * Turns a small JSON file into a Sprite, checking it strictly so that mistakes surface at load
 * time and not when drawing. InstallLoader registers Read with the asset cache, and Read in turn
 * asks that cache to resolve the image path. The image itself is only checked for existence and
 * size, not decoded.
 */
#include "platform/ui/Sprite.h"

#include "platform/object/AssetCache.h"
#include "platform/object/FieldCodec.h"
#include "platform/base/JsonFile.h"

namespace dw {

std::shared_ptr<Sprite> Sprite::Read(const std::filesystem::path& file, const std::string& path,
                                     const AssetCache& assets) {
  const Json document = ReadJsonFile(file, path, kSpriteFiles);
  LoadContext context;
  context.file = path;
  if (!document.is_object()) context.Fail("expected {\"icon\": \"...\", \"color\": \"#rrggbb\"}");
  auto sprite = std::make_shared<Sprite>();
  for (auto it = document.begin(); it != document.end(); ++it) {
    // Set before the value is read, so a failure names the key at fault.
    context.field = it.key();
    if (it.key() == "icon") {
      FieldCodec<std::string>::Read(it.value(), sprite->icon_, context);
      if (sprite->icon_.empty()) context.Fail("expected an icon name");
    } else if (it.key() == "color") {
      FieldCodec<Color>::Read(it.value(), sprite->color_, context);
    } else if (it.key() == "image") {
      FieldCodec<std::string>::Read(it.value(), sprite->imagePath_, context);
      // Drawn later by the renderer, but a path that cannot work is refused now
      const std::filesystem::path image = assets.Resolve(sprite->imagePath_, context);
      // With the error code, a status that cannot be read counts as no file instead of throwing a
      // filesystem error.
      if (std::error_code statusError; !std::filesystem::is_regular_file(image, statusError)) {
        context.Fail("no image file '" + sprite->imagePath_ + "'");
      }
      std::error_code sizeError;
      const uintmax_t imageBytes = std::filesystem::file_size(image, sizeError);
      // An unknown size is let through; only a measured excess is refused.
      if (!sizeError && imageBytes > kImageFiles.bytes) {
        context.Fail("image '" + sprite->imagePath_ + "': " + OverLimitReason(imageBytes, kImageFiles));
      }
    } else {
      context.Fail("unknown key of a sprite (it has \"icon\", \"color\" and \"image\")");
    }
  }
  // Checked after the loop because keys come in any order and either one is enough.
  if (sprite->icon_.empty() && sprite->imagePath_.empty()) {
    context.field = "icon";
    context.Fail("missing: a sprite names an icon or an image");
  }
  return sprite;
}

void Sprite::InstallLoader(AssetCache& assets) {
  // The lambda keeps a reference to the cache, so it must not be called once the cache is gone.
  assets.SetLoader(typeid(Sprite), [&assets](const std::filesystem::path& file, const std::string& path) {
    return std::shared_ptr<Asset>(Read(file, path, assets));
  });
}

}  // namespace dw
