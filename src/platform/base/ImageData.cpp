/*
 * Writes a picture through stb_image_write, whose implementation is compiled here, once its size
 * and byte count agree.
 */
#include "platform/base/ImageData.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace dw {

bool WritePng(const ImageData& image, const std::filesystem::path& file) {
  // Negative sides become 0 before the cast, which would turn them into huge sizes; 2x3 expects 24
  // bytes.
  const size_t expected = static_cast<size_t>(std::max(image.width, 0)) * static_cast<size_t>(std::max(image.height, 0)) * 4;
  if (image.width < 1 || image.height < 1 || image.rgba.size() != expected) {
    Log::Error("cannot write '" + file.string() + "': the picture is " + std::to_string(image.width) + "x" +
               std::to_string(image.height) + " with " + std::to_string(image.rgba.size()) + " bytes");
    return false;
  }
  // The encoder gets a bare pointer and trusts these sizes; rows are packed, so 2 pixels make an
  // 8-byte stride.
  if (stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
    Log::Error("cannot write '" + file.string() + "'");
    return false;
  }
  return true;
}

}  // namespace dw
