/*
 * Decodes a picture with stb_image and copies the pixels into an ImageData, so stb's own buffer is
 * freed before returning.
 */
#include "platform/web/StbImageFile.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstring>

namespace dw {

std::optional<ImageData> ReadStbImage(const std::filesystem::path& file, std::string& error) {
  int width = 0;
  int height = 0;
  int channels = 0;
  // The 4 asks for RGBA whatever the file holds: 2 by 3 pixels give 24 bytes.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (pixels == nullptr) {
    error = "cannot read the picture \"" + file.string() + "\": " + stbi_failure_reason();
    return std::nullopt;
  }
  ImageData image;
  image.width = width;
  image.height = height;
  image.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  std::memcpy(image.rgba.data(), pixels, image.rgba.size());
  stbi_image_free(pixels);
  return image;
}

}  // namespace dw
