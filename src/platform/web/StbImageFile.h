#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/ImageData.h"

namespace dw {

/// Reads a picture file (PNG, JPEG, ...) as RGBA through stb_image; nothing, with the reason in `error`,
/// when it cannot be read.
std::optional<ImageData> ReadStbImage(const std::filesystem::path& file, std::string& error);

}  // namespace dw
