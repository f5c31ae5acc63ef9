#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Math.h"

namespace dw {

/// An 8-bit RGBA picture, rows from the top, straight (not premultiplied) alpha.
struct ImageData {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// Writes a picture as a PNG file; false (with one error line) when the file cannot be written.
bool WritePng(const ImageData& image, const std::filesystem::path& file);

}  // namespace dw
